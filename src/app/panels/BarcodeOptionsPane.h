#pragma once
// The barcode pane right of the side panel: symbology, data, widths, height,
// the character gap or ISBN prefix and the hyphenation row, the text and
// check options, and the numbering of the selected objects (switch, text
// only, the Counter and Data File tabs). A thin view of BarcodeDrawer: every
// control shows the model's state for it (enabled, hidden, text, menu) and
// hands the person's edits to the model, keystroke by keystroke in the
// fields, which writes them into the selection.
//
// A field and its stepper are one number field with arrows (UnitSpinButton).
// The pane is a revealer, closed at start; the model's shownChanged slides
// it open and shut (View ▸ "Barcode Options"). Its controls are made after
// the window's first frame (or earlier, when it opens or a caller asks for
// one), not at start-up.

#include "app/panels/ControlBinder.h"
#include "app/panels/PaneWidgets.h"
#include "app/panels/UnitSpinButton.h"
#include "panels/BarcodeDrawer.h"

#include <gtkmm.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class BarcodeOptionsPane : public Gtk::Revealer, public BarcodeDrawerPort {
public:
    static constexpr unsigned kSlideMilliseconds = 200;

    explicit BarcodeOptionsPane(BarcodeDrawer& model);
    ~BarcodeOptionsPane() override;
    BarcodeOptionsPane(const BarcodeOptionsPane&) = delete;
    BarcodeOptionsPane& operator=(const BarcodeOptionsPane&) = delete;

    // The widgets of the controls (tests drive them as a person would). A
    // stepper's widget is its field's.
    Gtk::Widget& widget(BarcodeDrawerControl c);
    PaneDropDown& popUp(BarcodeDrawerControl c) {
        ensureBuilt();
        return *_popUps.at(c);
    }
    PaneEntry& entry(BarcodeDrawerControl c) {
        ensureBuilt();
        return *_entries.at(c);
    }
    UnitSpinButton& numberField(BarcodeDrawerControl field) {
        ensureBuilt();
        return *_numbers.at(field);
    }
    PaneCheckButton& checkBox(BarcodeDrawerControl c) {
        ensureBuilt();
        return *_checkBoxes.at(c);
    }
    Gtk::Switch& switchOf(BarcodeDrawerControl c) {
        ensureBuilt();
        return *_switches.at(c);
    }
    Gtk::Notebook& sequenceTabs() {
        ensureBuilt();
        return _tabs;
    }
    Gtk::ScrolledWindow& scroller() { return _scroller; }
    Gtk::Label& gapLabel() {
        ensureBuilt();
        return _gapLabel;
    }
    Gtk::Label& pathLabel() {
        ensureBuilt();
        return _path;
    }
    Gtk::Button& browseButton() {
        ensureBuilt();
        return _browse;
    }

    // BarcodeDrawerPort
    void controlChanged(BarcodeDrawerControl c) override;
    void shownChanged(bool shown) override;

    // Makes the controls and shows the model's state in them, once.
    void ensureBuilt();
    bool isBuilt() const { return _built; }

private:
    void build();
    void buildFrame();
    void show(BarcodeDrawerControl c);
    void showNumberField(BarcodeDrawerControl field);
    Gtk::Label& captionFor(BarcodeDrawerControl c);
    // The field a stepper moves with, or the control itself.
    static BarcodeDrawerControl fieldOf(BarcodeDrawerControl c);
    static std::optional<BarcodeDrawerControl> stepperOf(BarcodeDrawerControl field);

    BarcodeDrawer& _model;
    Gtk::ScrolledWindow _scroller;
    Gtk::Box _content{Gtk::Orientation::VERTICAL, 6};
    Gtk::Label _title;
    Gtk::Grid _grid;
    Gtk::Box _options{Gtk::Orientation::VERTICAL, 2};
    Gtk::Grid _switchGrid;
    Gtk::Notebook _tabs;
    Gtk::Grid _counterPage;
    Gtk::Box _filePage{Gtk::Orientation::VERTICAL, 6};
    Gtk::Label _gapLabel;
    Gtk::Label _path;
    Gtk::Button _browse;
    std::map<BarcodeDrawerControl, std::unique_ptr<PaneDropDown>> _popUps;
    std::map<BarcodeDrawerControl, std::unique_ptr<PaneEntry>> _entries;
    std::map<BarcodeDrawerControl, std::unique_ptr<UnitSpinButton>> _numbers;  // by field
    std::map<BarcodeDrawerControl, std::unique_ptr<PaneCheckButton>> _checkBoxes;
    std::map<BarcodeDrawerControl, std::unique_ptr<Gtk::Switch>> _switches;
    std::map<BarcodeDrawerControl, Gtk::Label*> _captions;  // hidden with their control
    std::vector<std::unique_ptr<Gtk::Widget>> _parts;
    // The field whose keystroke the model is handling: its text is the
    // person's and is not shown over.
    std::optional<BarcodeDrawerControl> _typing;
    // While a control is shown its handlers do nothing.
    ControlBinder<BarcodeDrawerControl> _binder{[this](BarcodeDrawerControl c) { show(c); }};
    bool _built = false;
};
