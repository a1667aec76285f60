/*
 * Keeps a table of control states in step with the canvas's selection and turns the user's edits
 * into canvas commands. Data flows in a circle: an edit is checked here and sent to the RectsView,
 * and the canvas's reload or an Undo or Redo brings the new values back through reload(), which
 * writes them into the table. The table's notifications go on to the port, so the window learns
 * what to show again. Because of that circle the actions need not write their result into the
 * controls; only toggle() does so at once. Slider drags must be bracketed by the begin and end
 * calls.
 */
#include "panels/GraphicOptionsDrawer.h"

#include "labelstock/TLabel.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

using C = GraphicOptionsControl;
using K = PaneControlKind;

// tag, kind, caption, the field a slider moves with
constexpr std::array<PaneControlInfo, kGraphicOptionsControlCount> kControls = {{
    {1, K::CheckBox, "Stroke", 1},
    {40, K::Field, "Line Width:", 40},
    {3, K::Slider, "", 40},
    {2, K::CheckBox, "Fill", 2},
    {6, K::CheckBox, "Show Image", 6},
    {42, K::Field, "Offset X:", 42},
    {5, K::Field, "Offset Y:", 5},
    {7, K::Field, "Scale X:", 7},
    {8, K::Field, "Scale Y:", 8},
    {41, K::Field, "Angle:", 41},
    {100, K::Button, "Fit Image", 100},
    {101, K::Button, "Align Left Edges", 101},
    {102, K::Button, "Align Horizontal Centers", 102},
    {103, K::Button, "Align Right Edges", 103},
    {104, K::Button, "Align Top Edges", 104},
    {105, K::Button, "Align Vertical Centers", 105},
    {106, K::Button, "Align Bottom Edges", 106},
    {107, K::Button, "Same Width", 107},
    {108, K::Button, "Same Height", 108},
}};

constexpr int tagOf(GraphicOptionsControl c) { return static_cast<int>(c); }

// Searches by tag because the rows stand in pane order and the tags have gaps: XImageOffset, tag
// 42, is found at index 5. A tag that is not in the table gives index 0, so callers can always use
// the result as an index.
std::size_t indexOf(GraphicOptionsControl c) {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (kControls[i].tag == tagOf(c)) return i;
    return 0;
}

// The line width's slider moves in half points, as the inspector's does.
constexpr double kLineWidthStep = 0.5;

// What the fields accept: the inspector's bounds (a negative line width
// would stop all drawing; a scale of 0 leaves no picture).
const NumberFormatter& lineWidthFormatter() {
    // Built by a function run once, on first use, because the bounds can only be set after
    // construction; later calls share the same constant object.
    static const NumberFormatter f = [] {
        NumberFormatter n("#,##0.##");
        n.setMinimum(0);
        n.setMaximum(50);
        return n;
    }();
    return f;
}

const NumberFormatter& scaleFormatter() {
    static const NumberFormatter f = [] {
        NumberFormatter n("#,##0.##");
        // The bounds limit only what parse() accepts from typed text. An object whose scale
        // already lies outside them is still shown as it is.
        n.setMinimum(5);
        n.setMaximum(1000);
        return n;
    }();
    return f;
}

// For the offsets and the angle, which may be negative and have no bounds.
const NumberFormatter& plainFormatter() {
    static const NumberFormatter f("#,##0.##");
    return f;
}

}  // namespace

GraphicOptionsDrawer::Offsets GraphicOptionsDrawer::setObjOptDrawerOffsets(double windowWidth) {
    // A window 1000 points wide gives 1000 - 417 - 20 = 563 for the leading offset. A window
    // narrower than 437 points gives a negative one.
    return {static_cast<double>(static_cast<float>(windowWidth - kContentSize.width - 20)), 10};
}

// --- set-up -------------------------------------------------------------------------------

namespace {
// One shared port that does nothing stands in while no window is attached, so _port is never null
// and its callers need no check.
GraphicOptionsPort& noPort() {
    static GraphicOptionsPort none;
    return none;
}
}  // namespace

// The observer's callback uses the other members. It is declared last in the class and therefore
// destroyed first, so no Undo or Redo can reach the pane once its controls are gone; keep it last.
GraphicOptionsDrawer::GraphicOptionsDrawer(RectsView& view)
    : _view(view), _port(&noPort()), _controls(paneControlLinks<GraphicOptionsControl>(kControls)),
      _undoRedo(_view.undoManager(), [this] { undoNotification(); }) {
    _controls.setNotify([this](GraphicOptionsControl c) { _port->controlChanged(c); });
    _controls.silent(C::LineWidthSlider).step = kLineWidthStep;
}

GraphicOptionsDrawer::~GraphicOptionsDrawer() {
    // A pane destroyed in the middle of a drag still closes its undo group, which would otherwise
    // stay open in the canvas's undo manager, as the canvas outlives the pane.
    if (_sliderTracking) endSliderTracking();
}

void GraphicOptionsDrawer::setPort(GraphicOptionsPort* port) { _port = port ? port : &noPort(); }

std::span<const PaneControlInfo> GraphicOptionsDrawer::controls() { return kControls; }

const PaneControlInfo& GraphicOptionsDrawer::controlInfo(GraphicOptionsControl c) { return kControls[indexOf(c)]; }

const PaneControlState& GraphicOptionsDrawer::control(GraphicOptionsControl c) const { return _controls[c]; }

const NumberFormatter& GraphicOptionsDrawer::formatter(GraphicOptionsControl field) const {
    switch (field) {
        case C::LineWidth: return lineWidthFormatter();
        case C::XImageScale:
        case C::YImageScale: return scaleFormatter();
        default: return plainFormatter();
    }
}

// --- shown and reloads ------------------------------------------------------------------------

void GraphicOptionsDrawer::setShown(bool shown) {
    if (shown == _shown) return;
    // The controls are brought up to date before the port shows the pane, so it appears with
    // current values. This calls reload() directly because setObjOptDrawerItemsState() does
    // nothing while _shown is still false.
    if (shown) reload();
    _shown = shown;
    _port->shownChanged(shown);
}

void GraphicOptionsDrawer::setObjOptDrawerItemsState() {
    if (_shown) reload();
}

void GraphicOptionsDrawer::undoNotification() { setObjOptDrawerItemsState(); }

void GraphicOptionsDrawer::reload() {
    const RectsView& v = _view;
    // With nothing selected the fields lose their text, while the check boxes and the slider keep
    // their last state and are only disabled.
    if (v.selectedObjects().empty()) {
        for (const PaneControlInfo& info : kControls) {
            const auto c = static_cast<GraphicOptionsControl>(info.tag);
            _controls.change(c, [&](PaneControlState& s) {
                s.enabled = false;
                if (info.kind == K::Field) s.text.clear();
            });
        }
        return;
    }
    const bool stroke = v.canSelectedStroke();
    const bool fill = v.canSelectedFill();
    const bool image = v.canSelectedDrawImages();
    const bool several = v.selectedObjects().size() >= 2;

    // A check box's state is written only while it is enabled.
    auto checkBox = [&](GraphicOptionsControl c, bool enabled, int shownState) {
        _controls.change(c, [&](PaneControlState& s) {
            s.enabled = enabled;
            if (enabled) s.state = shownState;
        });
    };
    checkBox(C::Stroke, stroke, v.getSelectedStrokeState());
    checkBox(C::Fill, fill, v.getSelectedFillState());
    checkBox(C::DrawsImage, image, v.getSelectedImageState());

    const float width = v.getSelectedLineWidth();
    const float widest = v.getSelectedMaxLineWidth();
    _controls.change(C::LineWidthSlider, [&](PaneControlState& s) {
        s.enabled = stroke;
        s.minimum = 0;
        // The maximum is set first because the value below is clamped to it, and it is kept at 0
        // or more since std::clamp needs its lower bound not to exceed the upper. With a common
        // width of 2 and a widest stroke of 6 the slider stands at 2 of 6; without a common width
        // it stands at 0.
        s.maximum = widest == RectsView::kNoCommonValue ? 0 : std::max(0.0f, widest);
        s.value = width == RectsView::kNoCommonValue ? 0 : std::clamp<double>(width, 0, s.maximum);
    });
    auto field = [&](GraphicOptionsControl c, bool enabled, const std::string& text) {
        _controls.change(c, [&](PaneControlState& s) {
            s.enabled = enabled;
            s.text = text;
        });
    };
    field(C::LineWidth, stroke, v.getSelectedLineWidthString());
    field(C::XImageOffset, image, v.getSelectedXImageOffset());
    field(C::YImageOffset, image, v.getSelectedYImageOffset());
    field(C::XImageScale, image, v.getSelectedXImageScale());
    field(C::YImageScale, image, v.getSelectedYImageScale());
    field(C::Angle, true, v.getSelectedAngle());

    _controls.setEnabled(C::FitImage, image);
    for (GraphicOptionsControl c : {C::AlignLeft, C::AlignCenterH, C::AlignRight, C::AlignTop, C::AlignCenterV,
                                    C::AlignBottom, C::SameWidth, C::SameHeight})
        _controls.setEnabled(c, several);
}

// Works from the text on show and not from the objects, and sends no canvas command, so no undo
// step arises. A text that cannot be parsed counts as 0, like an empty one.
void GraphicOptionsDrawer::convertFieldsToUnit(UnitKind next) {
    for (GraphicOptionsControl c : {C::XImageOffset, C::YImageOffset}) {
        const std::string& text = control(c).text;
        const float value = text.empty() ? 0.0f : static_cast<float>(plainFormatter().parse(text).value_or(0));
        _controls.setText(c, formatHundredths(MeasurementUnit::convertToNext(value, next)));
    }
}

// --- what the user does -------------------------------------------------------------------------

void GraphicOptionsDrawer::toggle(GraphicOptionsControl c) {
    const PaneControlState& s = control(c);
    if (!s.enabled || controlInfo(c).kind != K::CheckBox) return;
    // Only state 1 counts as on, so a mixed box goes to 1 and the whole selection is switched on.
    // The box is changed before the canvas command runs, so that a reload caused by the command
    // has the last word.
    const int next = s.state == 1 ? 0 : 1;
    _controls.change(c, [&](PaneControlState& shown) { shown.state = next; });
    switch (c) {
        case C::Stroke: _view.setObjectStroke(next); break;
        case C::Fill: _view.setObjectFill(next); break;
        case C::DrawsImage: _view.setObjectDrawsImage(next); break;
        default: break;
    }
}

bool GraphicOptionsDrawer::controlTextDidEndEditing(GraphicOptionsControl c, std::string_view text) {
    // True means only that the text was not refused; a disabled control or one that is not a field
    // has nothing to refuse.
    if (controlInfo(c).kind != K::Field || !control(c).enabled) return true;
    // Leaving a field as it was shown changes nothing: no undo step, no changed mark.
    if (text == control(c).text) return true;
    const std::optional<double> value = formatter(c).parse(text);
    // The window shows the field's state again: the value it had, or the
    // value the objects took.
    struct Reshow {
        GraphicOptionsPort& port;
        GraphicOptionsControl c;
        // Runs on every return below, after the canvas command if there is one. The window is thus
        // told even when the stored state did not change, as with a line width of 60, which the
        // bound of 50 refuses while the typed text still stands in the field.
        ~Reshow() { port.controlChanged(c); }
    } reshow{*_port, c};
    if (!value || !std::isfinite(*value)) return false;
    switch (c) {
        case C::LineWidth: _view.setObjectLineWidth(*value); break;
        case C::XImageOffset: _view.setObjectXImageOffset(*value); break;
        case C::YImageOffset: _view.setObjectYImageOffset(*value); break;
        case C::XImageScale: _view.setObjectXImageScale(*value); break;
        case C::YImageScale: _view.setObjectYImageScale(*value); break;
        case C::Angle: _view.setObjectAngle(*value); break;
        default: break;
    }
    return true;
}

void GraphicOptionsDrawer::takeValue(GraphicOptionsControl c, double value) {
    if (c != C::LineWidthSlider || !control(c).enabled || !std::isfinite(value)) return;
    // Keeps the width within the range that reload() last gave the slider, so dragging cannot make
    // a stroke wider than the selection's widest at that time.
    _view.setObjectLineWidth(std::clamp(value, control(c).minimum, control(c).maximum));
}

void GraphicOptionsDrawer::beginSliderTracking() {
    // The flag keeps the undo groups paired: a second begin opens no nested group, and an end
    // without a begin closes nothing that belongs to someone else.
    if (_sliderTracking) return;
    _sliderTracking = true;
    if (UndoManager* um = _view.undoManager()) um->beginUndoGrouping();
}

void GraphicOptionsDrawer::endSliderTracking() {
    if (!_sliderTracking) return;
    _sliderTracking = false;
    if (UndoManager* um = _view.undoManager()) um->endUndoGrouping();
}

void GraphicOptionsDrawer::press(GraphicOptionsControl c) {
    if (controlInfo(c).kind != K::Button || !control(c).enabled) return;
    // The canvas codes come from the distance between tags, so the alignment tags and the two size
    // tags must stay consecutive and in order: AlignRight gives 103 - 101 + 1 = 3, SameHeight
    // gives 108 - 107 + 1 = 2.
    const int tag = tagOf(c);
    if (c == C::FitImage)
        _view.setObjectFitImage();
    else if (tag >= tagOf(C::AlignLeft) && tag <= tagOf(C::AlignBottom))
        _view.setObjectAlign(tag - tagOf(C::AlignLeft) + 1);
    else if (c == C::SameWidth || c == C::SameHeight)
        _view.setObjectSize(tag - tagOf(C::SameWidth) + 1);
}
