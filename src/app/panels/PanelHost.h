#pragma once
// What a side-panel view reaches of its window, and nothing more: the canvas
// its model works on, the side panel its pages go to, and the window whose
// keys and display it listens to.

#include <gtkmm.h>

class PropertiesView;
class RectsView;

struct PanelHost {
    RectsView& canvas;
    PropertiesView& sidePanel;
    Gtk::Window& window;
};
