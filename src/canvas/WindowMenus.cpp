/*
 * Lays out the menu bar, the context menu and the toolbar as constant tables, and gives them out
 * as spans or as freshly built values. A submenu entry holds a span over another table, so the
 * tables are defined from the inside out: the submenu first, then the menu that names it, then the
 * menu bar. Menu entries become window commands in two steps: allMenuCommands flattens the tables,
 * and menuActionName gives an entry the name it is registered under. Toolbar identifiers travel
 * separately: the two lists say which items may appear, and toolbarItem turns one identifier into
 * its item. The tables never change at run time, so no call depends on an earlier one.
 */
#include "canvas/WindowMenus.h"

#include "localisation/Language.h"
#include "platform/Bundle.h"

#include <array>

namespace {

using K = MenuEntry::Kind;

// The shortcut comes before the tag here, the reverse of the fields in MenuEntry. An entry with a
// tag but no shortcut therefore has to pass "" in between, as the Align entries do.
constexpr MenuEntry command(const char* title, const char* action, const char* accel = "", int tag = 0) {
    return {K::Command, title, action, tag, accel, {}};
}
constexpr MenuEntry separator() { return {K::Separator, "", "", 0, "", {}}; }
// Keeps only a view of the entries, so the array passed in must live as long as the menu. The
// tables here do, being constants at namespace scope.
constexpr MenuEntry submenu(const char* title, std::span<const MenuEntry> entries) {
    return {K::Submenu, title, "", 0, "", entries};
}

// Columns: title key, command, shortcut, tag.
constexpr MenuEntry kApplicationMenu[] = {
    command("About Stripwise", "runAbout"),
    separator(),
    command("Preferences…", "preferences", "<Control>comma"),
    separator(),
    command("Help", "displayHelp", "F1"),
    command("Visit our Web Site", "visitSite"),
    command("Support", "visitSiteSupport"),
    separator(),
    command("Quit", "terminate", "<Control>q"),
};

// Must stay above kFileMenu, whose Export entry takes a span over it.
constexpr MenuEntry kExportMenu[] = {
    command("Label…", "exportLabel", "<Control>e"),
    command("Barcode…", "exportObject"),
    command("Sequence…", "exportSeqBarcode"),
};

constexpr MenuEntry kFileMenu[] = {
    command("New", "newDocument", "<Control>n"),
    command("Open…", "openDocument", "<Control>o"),
    separator(),
    command("Save", "saveDocument", "<Control>s"),
    command("Save As…", "saveDocumentAs", "<Control><Shift>s"),
    submenu("Export", kExportMenu),
    separator(),
    command("Page Setup…", "runPageLayout", "<Control><Shift>p"),
    command("Print…", "print", "<Control>p"),
    separator(),
    command("Close", "performClose", "<Control>w"),
};

constexpr MenuEntry kEditMenu[] = {
    command("Undo", "undo", "<Control>z"),
    command("Redo", "redo", "<Control><Shift>z"),
    separator(),
    command("Cut", "cut", "<Control>x"),
    command("Copy", "copy", "<Control>c"),
    command("Paste", "paste", "<Control>v"),
    command("Duplicate", "duplicate", "<Control>d"),
    command("Delete", "delete_", "Delete"),
    separator(),
    command("Select All", "selectAll", "<Control>a"),
};

// The edge and size codes the inspector's alignment and size commands take.
constexpr MenuEntry kAlignMenu[] = {
    command("Left Edges", "setObjectAlign", "", 1),
    command("Horizontal Centers", "setObjectAlign", "", 2),
    command("Right Edges", "setObjectAlign", "", 3),
    command("Top Edges", "setObjectAlign", "", 4),
    command("Vertical Centers", "setObjectAlign", "", 5),
    command("Bottom Edges", "setObjectAlign", "", 6),
};

// Tags may repeat those of kAlignMenu because the action differs: tag 1 gives "setObjectSize-1"
// here and "setObjectAlign-1" there.
constexpr MenuEntry kSameSizeMenu[] = {
    command("Same Width", "setObjectSize", "", 1),
    command("Same Height", "setObjectSize", "", 2),
    command("Same Width and Height", "setObjectSize", "", 3),
};

constexpr MenuEntry kObjectMenu[] = {
    command("Bring To Front", "bringToFront", "<Control><Shift>f"),
    command("Send To Back", "sendToBack", "<Control><Shift>b"),
    command("Group", "group", "<Control>g"),
    command("Ungroup", "ungroup", "<Control><Shift>g"),
    command("Lock", "lock", "<Control>l"),
    command("Rotate", "rotate", "<Control>r"),
    separator(),
    submenu("Align", kAlignMenu),
    submenu("Same Size", kSameSizeMenu),
    separator(),
    command("Fit Image", "setObjectFitImage"),
    command("Choose Image…", "openImage"),
    command("Add Image", "toggleQRCodeImage"),
};

// Trait tags: 1 italic, 2 bold; size tags: 3 bigger, 4 smaller.
constexpr MenuEntry kTextMenu[] = {
    command("Align Left", "alignLeft"),
    command("Center", "alignCenter"),
    command("Justify", "alignJustified"),
    command("Align Right", "alignRight"),
    separator(),
    command("Font…", "showTextFont", "<Control>t"),
    command("Bold", "addFontTrait", "<Control>b", 2),
    command("Italic", "addFontTrait", "<Control>i", 1),
    command("Bigger", "modifyFont", "", 3),
    command("Smaller", "modifyFont", "", 4),
    separator(),
    command("Colors…", "showColorPanel", "<Control><Shift>c"),
};

// The side panel's sections, by the tags of their header buttons.
constexpr MenuEntry kSectionsMenu[] = {
    command("Geometry", "openProperties", "", 1),
    command("Line, Fill and Shadow", "openProperties", "", 2),
    command("Image", "openProperties", "", 3),
    command("Text", "openProperties", "", 4),
    command("Arrange", "openProperties", "", 5),
    command("Barcode", "openProperties", "", 6),
    command("Symbol", "openProperties", "", 7),
    command("Numbering", "openProperties", "", 8),
};

constexpr MenuEntry kViewMenu[] = {
    command("Zoom In", "zoomIn", "<Control>equal"),
    command("Zoom Out", "zoomOut", "<Control>minus"),
    command("Actual Size", "adjustZoom", "<Control>0"),
    separator(),
    command("Rulers", "showHideRuler", "<Control><Shift>r"),
    command("Snap to Guides", "snapToGuides"),
    separator(),
    command("Graphic Options", "showHideGraphicOpt", "<Control><Alt>i"),
    command("Graphic Options Pane", "showHideGraphicOptDrawer"),
    command("Barcode Options", "showHideBarcodeOptDrawer"),
    command("Barcode Info", "showHideBarcodeInfo"),
    submenu("Side Panel Sections", kSectionsMenu),
    separator(),
    command("Change Measurement Units", "changeMesurement"),
};

constexpr MenuDefinition kMenuBar[] = {
    {"Stripwise", kApplicationMenu}, {"File", kFileMenu}, {"Edit", kEditMenu},
    {"Object", kObjectMenu},         {"Text", kTextMenu}, {"View", kViewMenu},
};

// These entries use the same action names as the menu bar, so both menus reach the same commands.
// They carry no shortcut, which leaves each shortcut stated once, in the menu bar's tables.
constexpr MenuEntry kContextMenu[] = {
    command("Cut", "cut"),
    command("Copy", "copy"),
    command("Paste", "paste"),
    command("Duplicate", "duplicate"),
    command("Delete", "delete_"),
    separator(),
    command("Select All", "selectAll"),
    separator(),
    command("Bring To Front", "bringToFront"),
    command("Send To Back", "sendToBack"),
    command("Group", "group"),
    command("Ungroup", "ungroup"),
    command("Lock", "lock"),
    command("Rotate", "rotate"),
};

// Walks depth first, so a submenu's commands land where the submenu stands. The File menu yields
// New, Open, Save, Save As, then Label, Barcode and Sequence from Export, then Page Setup, Print
// and Close: ten entries. Separators and the submenu's own line add nothing, having no action to
// register.
void collect(std::span<const MenuEntry> entries, std::vector<MenuEntry>& out) {
    for (const MenuEntry& e : entries) {
        if (e.kind == K::Command) out.push_back(e);
        if (e.kind == K::Submenu) collect(e.submenu, out);
    }
}

// --- toolbar ---------------------------------------------------------------------------

struct ToolbarRow {
    // Compared by its characters in toolbarItem; the first row that matches wins, so identifiers
    // must be unique within the table.
    const char* identifier;
    const char* label;
    ToolTipSource tipSource;
    // A lookup key, not the text shown. It is left unread when tipSource is None.
    const char* toolTip;
    const char* image;
    const char* darkImage;
    // Passed on as it stands, without a tag suffix, so it has to equal the name of an untagged
    // menu command where both are to do the same thing, as "showHideGraphicOpt" does.
    const char* action;
};

// Columns: identifier, label, where the tool tip comes from, its key, image,
// its dark form when named apart, command.
constexpr ToolbarRow kToolbarItems[] = {
    {kPrintDocumentItem, "Print", ToolTipSource::Language, "v Document", "print_doc", "print_doc_white", "print"},
    {kSaveDocumentItem, "Save", ToolTipSource::Language, "Save Document", "save_doc", "save_doc_white",
     "saveDocument"},
    {kZoomInItem, "ZoomIn", ToolTipSource::Language, "Zoom In", "zoomin", "", "zoomIn"},
    {kZoomOutItem, "ZoomOut", ToolTipSource::Language, "Zoom Out", "zoomout", "", "zoomOut"},
    {kMeasureItem, "Measurements", ToolTipSource::Language, "Change Measurement Units", "", "", ""},
    {kFrameToolItem, "Object Tools", ToolTipSource::None, "", "", "", "matrixFrameItem"},
    {kZoomToolItem, "Zoom Tools", ToolTipSource::None, "", "", "", "matrixZoomItem"},
    {kInspectorItem, "Object Information", ToolTipSource::Language, "Object Information", "inspector", "",
     "showHideGraphicOpt"},
    {kBarcodeInfoItem, "Barcode Info", ToolTipSource::Bundle, "Barcode Info", "barinfo", "", "showHideBarcodeInfo"},
};

constexpr ToolButton kObjectTools[] = {
    {0, "pointer_button", "Select Object"}, {1, "txt_button", "Enter Text"},
    {2, "rectangl_button", "Rect Object"},   {3, "elipse_button", "Oval Object"},
    {4, "line_button", "Line Object"},       {5, "barcode_button", "Barcode Object"},
    {6, "rotate_button", "Rotate Object"},
};

constexpr ToolButton kZoomTools[] = {{0, "zoom_in", "Zoom In"}, {1, "zoom_out", "Zoom Out"}};

}  // namespace

// The span views a table with static lifetime, so callers may keep it; the same holds for the
// other functions here that return spans.
std::span<const MenuDefinition> windowMenuBar() { return kMenuBar; }
std::span<const MenuEntry> canvasContextMenu() { return kContextMenu; }

std::string menuActionName(const MenuEntry& entry) {
    std::string name = entry.action;
    // A tag of 0 means no tag, so a command that needs an argument has to number from 1, as the
    // tables do. Bold, with tag 2, becomes "addFontTrait-2", while Copy stays "copy".
    if (entry.tag != 0) name += "-" + std::to_string(entry.tag);
    return name;
}

// The twelve context menu commands are all in the menu bar as well, so their names come up twice.
// The menu bar is collected first, so the first "cut" carries "<Control>x" and the second an empty
// shortcut. Code that registers by name must cope with the repeat.
std::vector<MenuEntry> allMenuCommands() {
    std::vector<MenuEntry> out;
    for (const MenuDefinition& m : kMenuBar) collect(m.entries, out);
    collect(kContextMenu, out);
    return out;
}

// Each identifier here is also in the allowed list below; keep it so when adding one.
std::vector<std::string> toolbarDefaultItemIdentifiers() {
    return {kSaveDocumentItem, kFrameToolItem, kMeasureItem,       kZoomToolItem,
            kFixedSpaceItem,   kInspectorItem, kPrintDocumentItem};
}

// Kept apart from kToolbarItems, and the two do not match one to one. The zoom in, zoom out and
// barcode info items have rows but are in neither list, and the spaces are listed but have no row.
std::vector<std::string> toolbarAllowedItemIdentifiers() {
    return {kSaveDocumentItem, kPrintDocumentItem, kInspectorItem, kFlexibleSpaceItem,
            kFrameToolItem,    kMeasureItem,       kZoomToolItem,  kFixedSpaceItem};
}

std::optional<ToolbarItem> toolbarItem(const std::string& identifier, bool willBeInsertedIntoToolbar) {
    if (!willBeInsertedIntoToolbar) return std::nullopt;
    for (const ToolbarRow& row : kToolbarItems) {
        if (identifier != row.identifier) continue;
        // Stays empty for rows whose source is None, the two tool groups.
        std::string tip;
        if (row.tipSource == ToolTipSource::Language) tip = localizedText(row.toolTip);
        if (row.tipSource == ToolTipSource::Bundle) tip = Bundle::main().localizedString(row.toolTip, "");
        return ToolbarItem{row.identifier, row.label, tip, row.image, row.darkImage, row.action};
    }
    // The fixed and flexible spaces, "Colors" and "Fonts" end here too, so a caller has to handle
    // those identifiers itself.
    return std::nullopt;
}

std::span<const ToolButton> objectToolButtons() { return kObjectTools; }
std::span<const ToolButton> zoomToolButtons() { return kZoomTools; }
