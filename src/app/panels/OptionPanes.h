#pragma once
// The two option panes of the window, made and attached in one place: the
// panes' models (OptionDrawers: the canvas's outlets and the unit change)
// and their views, the graphic-options pane in the slot below the canvas and
// the barcode pane in the slot right of the side panel. Both start closed;
// View ▸ "Graphic Options Pane" and "Barcode Options" slide them open and
// shut and are checked while they are in sight. A pane that opens makes room
// for itself in the window (PaneRoom).
//
// The window makes one after the canvas and destroys it before the canvas.

#include "app/panels/BarcodeOptionsPane.h"
#include "app/panels/GraphicOptionsPane.h"
#include "app/panels/PaneRoom.h"
#include "panels/OptionDrawers.h"

class MainWindow;

class OptionPanes {
public:
    explicit OptionPanes(MainWindow& window);
    ~OptionPanes();
    OptionPanes(const OptionPanes&) = delete;
    OptionPanes& operator=(const OptionPanes&) = delete;

    OptionDrawers& models() { return _models; }
    GraphicOptionsPane& graphicOptions() { return _graphic; }
    BarcodeOptionsPane& barcode() { return _barcode; }
    // The room the open panes hold in the window.
    const PaneRoom& room() const { return _room; }

private:
    MainWindow& _window;
    OptionDrawers _models;
    GraphicOptionsPane _graphic;
    BarcodeOptionsPane _barcode;
    PaneRoom _room;
};
