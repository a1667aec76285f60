#pragma once
// The menus and the toolbar of the document window as data: what each item
// says (a key of the string tables), which command it sends (the name
// RectsView::validateMenuItem knows it by) with which tag, and its keyboard
// shortcut. The window builds its menu bar, context menu and toolbar from
// these tables and asks the canvas, item by item, whether each is enabled,
// how it is titled and whether it is checked.
//
// Shortcuts are GTK accelerator texts ("<Control>z"). The window fires them
// after the focused widget had its turn, so a text field keeps Ctrl+C, Delete
// and the arrows for itself.

#include <optional>
#include <span>
#include <string>
#include <vector>

// What a menu item shows under the canvas's state.
struct MenuItemState {
    bool enabled = false;
    std::optional<std::string> titleKey;  // a new title, as a key of the string tables
    std::optional<int> state;             // check mark: 1 on, 0 off, −1 mixed
};

// One line of a menu: a command, a separator or a submenu.
struct MenuEntry {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    const char* titleKey = "";  // key of the string tables ("" for a separator)
    const char* action = "";    // the command ("" for separators and submenus)
    int tag = 0;                // the command's argument: a section, an edge code, a trait
    const char* accel = "";     // shortcut, "" for none
    std::span<const MenuEntry> submenu{};
};

struct MenuDefinition {
    const char* titleKey;
    std::span<const MenuEntry> entries;
};

// The menu bar, left to right: Stripwise, File, Edit, Object, Text, View.
std::span<const MenuDefinition> windowMenuBar();
// The canvas's context menu: the Edit menu from Cut on, then the first six
// commands of the Object menu.
std::span<const MenuEntry> canvasContextMenu();

// The name under which the window registers the command of an entry: the
// action, with "-tag" added when the tag is not 0 ("openProperties-3"), so
// that items of one command with different tags are enabled and checked
// each by its own rule.
std::string menuActionName(const MenuEntry& entry);

// Every command entry of the menu bar and the context menu, submenus
// included, in order.
std::vector<MenuEntry> allMenuCommands();

// --- toolbar ---------------------------------------------------------------------------

// Identifiers of the toolbar's items; the spaces stand for the toolkit's own
// fixed and flexible spaces, and "Colors" and "Fonts" for its colour and font
// items (allowed in no toolbar list).
inline constexpr const char* kSaveDocumentItem = "Save Document Item Identifier";
inline constexpr const char* kPrintDocumentItem = "Print Document Item Identifier";
inline constexpr const char* kZoomInItem = "ZoomIn Item Identifier";
inline constexpr const char* kZoomOutItem = "ZoomOut Item Identifier";
inline constexpr const char* kMeasureItem = "Measure Item Identifier";
inline constexpr const char* kFrameToolItem = "FrameTool Item Identifier";
inline constexpr const char* kZoomToolItem = "ZoomTool Item Identifier";
inline constexpr const char* kInspectorItem = "Inspector";
inline constexpr const char* kBarcodeInfoItem = "BarcodeInfo";
inline constexpr const char* kFixedSpaceItem = "FixedSpace";
inline constexpr const char* kFlexibleSpaceItem = "FlexibleSpace";
inline constexpr const char* kColorsItem = "Colors";
inline constexpr const char* kFontsItem = "Fonts";
inline constexpr const char* kToolbarIdentifier = "QX Toolbar Identifier";

// Where an item's tool tip comes from.
enum class ToolTipSource { None, Language, Bundle };

// One toolbar item as the factory makes it.
struct ToolbarItem {
    std::string identifier;
    std::string label;      // also the palette label; the literal, not translated
    std::string toolTip;    // translated; "" for none
    std::string image;      // base name of the image ("save_doc"); "" for items that are views
    std::string darkImage;  // the image on a dark background when it has a name of its own
    std::string action;     // the command sent; "" for the measurement view
};

// The items in the toolbar at start: Save, the object tools, the
// measurement unit, the zoom tools, a fixed space, the inspector, Print.
std::vector<std::string> toolbarDefaultItemIdentifiers();
std::vector<std::string> toolbarAllowedItemIdentifiers();
// The item of an identifier; nothing for an unknown one and when the item is
// not going to be inserted.
std::optional<ToolbarItem> toolbarItem(const std::string& identifier, bool willBeInsertedIntoToolbar);

// The object-tool buttons (tags 0 to 6) and the zoom-tool buttons (0, 1):
// their image base names ("off_" + name at rest, "on_" + name chosen) and
// tool-tip keys.
struct ToolButton {
    int tag;
    const char* image;
    const char* toolTipKey;
};
std::span<const ToolButton> objectToolButtons();
std::span<const ToolButton> zoomToolButtons();
