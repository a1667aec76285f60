#pragma once
// The toolbar row of the document window, built from the toolbar's item
// table (canvas/WindowMenus.h) in its default order: Save, the object tools
// (seven linked toggle buttons, one chosen), the measurement-unit slot, the
// two zoom tools, a fixed space, the inspector and Print. Each item sends its
// command through the window's actions ("win.toolbar-..."), whose enabled
// state follows the toolbar's own rules. The tool images follow the
// appearance: "off_" at rest ("off_..._dark" on a dark background), "on_" for
// the chosen tool.

#include <gtkmm.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

class WindowToolbar : public Gtk::Box {
public:
    WindowToolbar();

    // A tool button was pressed by the user (not by setTool).
    void setToolHandler(std::function<void(int tool)> handler) { _toolChosen = std::move(handler); }
    // Shows the tool as chosen, without sending anything.
    void setTool(int tool);
    int tool() const { return _tool; }
    // Images and tool tips for the appearance and the language.
    void updateToolButtons(bool dark);
    void setToolTips();

    // The slot of the measurement-unit button (the rulers' work fills it).
    Gtk::Box& measureSlot() { return _measureSlot; }
    Gtk::ToggleButton& toolButton(int tool) { return _tools[static_cast<std::size_t>(tool)]; }
    Gtk::Button& zoomButton(int index) { return _zoom[static_cast<std::size_t>(index)]; }
    // The item of an identifier of the toolbar table, or null.
    Gtk::Widget* item(const std::string& identifier) const;
    // The identifiers in the order they stand.
    const std::vector<std::string>& identifiers() const { return _identifiers; }

    // The command action an item sends ("win.toolbar-<command>").
    static std::string actionFor(const std::string& command);

private:
    Gtk::Button& makeImageButton(const std::string& identifier);

    std::array<Gtk::ToggleButton, 7> _tools;
    std::array<Gtk::Picture, 7> _toolPictures;
    std::array<Gtk::Button, 2> _zoom;
    std::array<Gtk::Picture, 2> _zoomPictures;
    Gtk::Box _toolBox{Gtk::Orientation::HORIZONTAL};
    Gtk::Box _zoomBox{Gtk::Orientation::HORIZONTAL};
    Gtk::Box _measureSlot{Gtk::Orientation::HORIZONTAL};
    std::vector<std::pair<std::string, Gtk::Widget*>> _items;
    std::vector<std::pair<std::string, Gtk::Picture*>> _itemPictures;  // identifier, picture
    std::vector<std::string> _identifiers;
    std::function<void(int)> _toolChosen;
    int _tool = 0;
    bool _settingTool = false;
    bool _dark = false;
};
