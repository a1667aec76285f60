// Which menu commands and toolbar items are enabled, and how menu items are
// titled and checked, by the state of the canvas. The rules are tables: one
// row per command, naming when it is enabled, which check mark it shows and
// which title it takes.

#include "canvas/RectsView.h"

#include "canvas/DrawerOutlets.h"

#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// When a command is enabled.
enum class Enabled {
    Always,
    Never,
    ImageToggle,          // selection not empty and every selected object can draw images
    SomeEditable,         // some selected object is under text editing
    PropertiesView,       // the side panel exists
    SidePanelShown,       // the side panel is in sight (not slid away)
    GraphicOptDrawer,     // the graphic-options pane exists
    BarcodeOptDrawer,     // the barcode pane exists
    HasObjects,           // the label has objects
    DeleteTool,           // select tool and selection not empty
    HasSelection,         // selection not empty
    Groupable,            // two or more selected, none grouped
    GroupSelected,        // a group is selected
    NotActualSize,        // zoom not 100 %, or a fit mode set
    Changed,              // unsaved changes
    Saveable,             // unsaved changes and objects
    NewDocument,          // a label format is chosen in the list shown
    // The output commands are off while a print (from the calibration panel
    // to the end of the job) or a sequence export runs: each would start a
    // second one over the first.
    Printable,            // the label has objects, no output running
    PageLayout,           // no output running
    ExportLabel,          // canExportLabel, no output running
    ExportObject,         // canExportObject, no output running
    ExportSequence,       // canExportSequence, no output running
    TextFont,             // one object under text editing, else only barcodes selected
    OneSelected,          // exactly one object selected
    TwoSelected,          // at least two objects selected
    OneTextObject,        // exactly one object selected, it holds text
    CanUndo,
    CanRedo,
};

// The check mark an item shows.
enum class Check {
    None,
    RulersVisible,
    SidePanelShown,
    SectionOpen,          // the side-panel section of the item's tag
    BarcodeInfoVisible,
    Locked,               // 1 all locked, 0 none, −1 some
    Snapping,
    GraphicPaneShown,     // the graphic-options pane is in sight
    BarcodePaneShown,     // the barcode pane is in sight
};

// The title an item takes.
enum class Title { Unchanged, ImageToggle, VisitSite };

struct Rule {
    std::string_view action;
    Enabled enabled;
    Check check = Check::None;
    Title title = Title::Unchanged;
};

// Columns: command, enabled when, check mark, title.
constexpr Rule kMenuRules[] = {
    {"toggleQRCodeImage", Enabled::ImageToggle, Check::None, Title::ImageToggle},
    {"addBarcodeType", Enabled::Always},
    {"setExportType", Enabled::Always},
    {"addFontTrait", Enabled::SomeEditable},
    {"modifyFont", Enabled::SomeEditable},
    {"showHideRuler", Enabled::Always, Check::RulersVisible},
    {"showHideGraphicOpt", Enabled::PropertiesView, Check::SidePanelShown},
    {"showHideGraphicOptDrawer", Enabled::GraphicOptDrawer, Check::GraphicPaneShown},
    {"showHideBarcodeOptDrawer", Enabled::BarcodeOptDrawer, Check::BarcodePaneShown},
    {"openProperties", Enabled::SidePanelShown, Check::SectionOpen},
    {"showHideBarcodeInfo", Enabled::BarcodeOptDrawer, Check::BarcodeInfoVisible},
    {"barcodeDidChange", Enabled::BarcodeOptDrawer},
    {"openImage", Enabled::Always},
    {"selectAll", Enabled::HasObjects},
    {"delete_", Enabled::DeleteTool},
    {"bringToFront", Enabled::HasSelection},
    {"sendToBack", Enabled::HasSelection},
    {"showColorPanel", Enabled::HasSelection},
    {"setObjectFitImage", Enabled::HasSelection},
    {"cut", Enabled::HasSelection},
    {"copy", Enabled::HasSelection},
    {"duplicate", Enabled::HasSelection},
    {"lock", Enabled::HasSelection, Check::Locked},
    {"group", Enabled::Groupable},
    {"ungroup", Enabled::GroupSelected},
    {"zoomIn", Enabled::Always},
    {"zoomOut", Enabled::Always},
    {"adjustZoom", Enabled::NotActualSize},
    {"paste", Enabled::Always},
    {"openDocument", Enabled::Always},
    {"saveAsTypeChaged", Enabled::Always},
    {"runAbout", Enabled::Always},
    {"displayHelp", Enabled::Always},
    {"visitSiteSupport", Enabled::Always},
    {"clickToolMeasure", Enabled::Always},
    {"preferences", Enabled::Always},
    {"changeMesurement", Enabled::Always},
    {"runPageLayout", Enabled::PageLayout},
    {"visitSite", Enabled::Always, Check::None, Title::VisitSite},
    {"saveDocument", Enabled::Saveable},
    {"newDocument", Enabled::NewDocument},
    {"exportObject", Enabled::ExportObject},
    {"exportLabel", Enabled::ExportLabel},
    {"print", Enabled::Printable},
    {"saveDocumentAs", Enabled::HasObjects},
    {"exportSeqBarcode", Enabled::ExportSequence},
    {"showTextFont", Enabled::TextFont},
    {"rotate", Enabled::OneSelected},
    {"setObjectAlign", Enabled::TwoSelected},
    {"setObjectSize", Enabled::TwoSelected},
    {"alignCenter", Enabled::OneTextObject},
    {"alignLeft", Enabled::OneTextObject},
    {"alignRight", Enabled::OneTextObject},
    {"alignJustified", Enabled::OneTextObject},
    {"snapToGuides", Enabled::Always, Check::Snapping},
    // The window's own commands.
    {"undo", Enabled::CanUndo},
    {"redo", Enabled::CanRedo},
    {"performClose", Enabled::Always},
    {"terminate", Enabled::Always},
};

// The commands a text box under editing answers for itself.
constexpr std::string_view kEditingCommands[] = {"alignCenter", "alignLeft", "alignRight", "alignJustified",
                                                 "showTextFont"};

// Columns: toolbar item, enabled when.
struct ToolbarRule {
    std::string_view identifier;
    Enabled enabled;
};
constexpr ToolbarRule kToolbarRules[] = {
    {kSaveDocumentItem, Enabled::Changed},
    {kPrintDocumentItem, Enabled::Printable},
    {kFrameToolItem, Enabled::Always},
    {kMeasureItem, Enabled::Always},
    {kInspectorItem, Enabled::Always},
    {kBarcodeInfoItem, Enabled::Always},
    {kZoomToolItem, Enabled::HasSelection},
    {kColorsItem, Enabled::HasSelection},
    {kFontsItem, Enabled::TextFont},
};

bool answer(const std::function<bool()>& query, bool fallback) { return query ? query() : fallback; }

}  // namespace

// One rule's answer under the canvas's state (the item's tag for sections).
static bool ruleHolds(const RectsView& v, Enabled rule, const WindowHooks& hooks, UndoManager& undo) {
    const auto& sel = v.selectedObjects();
    const bool outputRunning = v.isPrintJobRunning() || v.isSequenceExportRunning();
    const bool someEditable =
        std::any_of(sel.begin(), sel.end(), [](const GraphicPtr& o) { return o->isEditable(); });
    switch (rule) {
        case Enabled::Always: return true;
        case Enabled::Never: return false;
        case Enabled::ImageToggle: return !sel.empty() && v.canSelectedDrawImages();
        case Enabled::SomeEditable: return someEditable;
        case Enabled::PropertiesView: return answer(hooks.hasPropertiesView, false);
        case Enabled::SidePanelShown: return !v.opened();
        case Enabled::GraphicOptDrawer: return v.graphicOptDrawerOutlet() != nullptr;
        case Enabled::BarcodeOptDrawer: return v.barcodeOptDrawerOutlet() != nullptr;
        case Enabled::HasObjects: return !v.getRects().empty();
        case Enabled::DeleteTool: return v.getCurrToolClass() == ToolSelect && !sel.empty();
        case Enabled::HasSelection: return !sel.empty();
        case Enabled::Groupable:
            return sel.size() >= 2 &&
                   std::none_of(sel.begin(), sel.end(), [](const GraphicPtr& o) { return o->getGroup() != nullptr; });
        case Enabled::GroupSelected: return v.selectedGroup() != nullptr;
        // 100 % is reached by Actual Size from any other zoom and out of a fit
        // that happens to show 100 %.
        case Enabled::NotActualSize: return v.getZoom() != 1.0f || v.getZoomFit() != FitNone;
        case Enabled::Changed: return v.isChanged();
        case Enabled::Saveable: return v.isChanged() && !v.getRects().empty();
        case Enabled::NewDocument: return answer(hooks.hasSelectedListFormat, true);
        case Enabled::Printable: return !v.getRects().empty() && !outputRunning;
        case Enabled::PageLayout: return !outputRunning;
        case Enabled::ExportLabel: return v.canExportLabel() && !outputRunning;
        case Enabled::ExportObject: return v.canExportObject() && !outputRunning;
        case Enabled::ExportSequence: return v.canExportSequence() && !outputRunning;
        case Enabled::TextFont: return (sel.size() == 1 && sel.front()->isEditable()) || v.selectedisBarcodes();
        case Enabled::OneSelected: return sel.size() == 1;
        case Enabled::TwoSelected: return sel.size() >= 2;
        case Enabled::OneTextObject: return sel.size() == 1 && sel.front()->isEdit();
        case Enabled::CanUndo: return undo.canUndo();
        case Enabled::CanRedo: return undo.canRedo();
    }
    return false;
}

MenuItemState RectsView::menuItemState(const MenuItem& item) const {
    MenuItemState out;
    const Rule* rule = nullptr;
    for (const Rule& r : kMenuRules)
        if (r.action == item.action) rule = &r;
    if (!rule) return out;

    const bool someEditable = std::any_of(_selectedObjects.begin(), _selectedObjects.end(),
                                          [](const GraphicPtr& o) { return o->isEditable(); });
    const bool answeredByTextBox = someEditable && std::find(std::begin(kEditingCommands), std::end(kEditingCommands),
                                                             item.action) != std::end(kEditingCommands);
    out.enabled = answeredByTextBox || ruleHolds(*this, rule->enabled, _hooks, _undo);
    // A command in mid-drag would act inside the drag's open undo group.
    if (_isMouseTracking) out.enabled = false;

    switch (rule->check) {
        case Check::None: break;
        case Check::RulersVisible: out.state = _rulers->rulersVisible() ? 1 : 0; break;
        case Check::SidePanelShown: out.state = _opened ? 0 : 1; break;
        case Check::SectionOpen: out.state = _hooks.isSectionOpen && _hooks.isSectionOpen(item.tag) ? 1 : 0; break;
        case Check::BarcodeInfoVisible: out.state = answer(_hooks.barcodeInfoVisible, !_opened) ? 1 : 0; break;
        case Check::Locked: out.state = isSelectedLocked(); break;
        case Check::Snapping: out.state = _grid.isConstraining() ? 1 : 0; break;
        case Check::GraphicPaneShown: out.state = graphicOptDrawer && graphicOptDrawer->isShown() ? 1 : 0; break;
        case Check::BarcodePaneShown: out.state = barcodeOptDrawer && barcodeOptDrawer->isShown() ? 1 : 0; break;
    }
    switch (rule->title) {
        case Title::Unchanged: break;
        case Title::ImageToggle:
            out.titleKey = !_selectedObjects.empty() && _selectedObjects.front()->holdsPicture() ? "Delete Image" : "Add Image";
            break;
        case Title::VisitSite: out.titleKey = "Visit our Web Site"; break;
    }
    return out;
}

bool RectsView::validateMenuItem(const MenuItem& item) { return menuItemState(item).enabled; }

bool RectsView::validateToolbarItem(const std::string& identifier) const {
    for (const ToolbarRule& r : kToolbarRules)
        if (r.identifier == identifier) return ruleHolds(*this, r.enabled, _hooks, _undo);
    return false;
}
