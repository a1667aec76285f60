#include "app/panels/OptionPanes.h"

#include "app/MainWindow.h"

OptionPanes::OptionPanes(MainWindow& window)
    : _window(window),
      _models(window.rectsView()),
      _graphic(_models.graphicOptions()),
      _barcode(_models.barcode()),
      _room(window, window.canvas()) {
    _window.graphicOptionsPaneSlot().append(_graphic);
    _barcode.set_vexpand(true);
    _window.barcodeOptionsPaneSlot().append(_barcode);
    _room.watch(_graphic, Gtk::Orientation::VERTICAL, _graphic.scroller());
    _room.watch(_barcode, Gtk::Orientation::HORIZONTAL, _barcode.scroller());
    // The View menu's checks follow a pane that slid open or shut.
    auto revealed = [this] { _window.scheduleValidation(); };
    _graphic.property_child_revealed().signal_changed().connect(revealed);
    _barcode.property_child_revealed().signal_changed().connect(revealed);
    // Both panes' controls are made once the window is in sight, together,
    // so that the window's layout changes once, to the size it keeps.
    _window.afterFirstFrame([this] {
        _graphic.ensureBuilt();
        _barcode.ensureBuilt();
    });
}

OptionPanes::~OptionPanes() {
    _window.graphicOptionsPaneSlot().remove(_graphic);
    _window.barcodeOptionsPaneSlot().remove(_barcode);
}
