#pragma once
// GraphicOptionsDrawer: the graphic-options pane beside the canvas. Its
// controls switch stroke, fill and the image of every selected object, set
// the line width, the image offsets and scales and the angle, fit the image,
// and align the selected objects or give them one size.
//
// It holds no document state: while it is shown it reloads every control from
// the canvas's selection (setObjOptDrawerItemsState, which the canvas sends
// with each reload of its panels and which Undo and Redo bring), and every
// action is a canvas command (RectsView::setObjectStroke and the others),
// which records the undo step and marks the document changed.
//
// It is toolkit-free: the window reads each control's PaneControlState after
// it was told of a change (GraphicOptionsPort::controlChanged) and shows it
// without running the control's action; the user's edits come back as plain
// calls (toggle, controlTextDidEndEditing, takeValue, press).

#include "canvas/DrawerOutlets.h"
#include "canvas/RectsView.h"
#include "labelstock/MeasurementUnit.h"
#include "panels/NumberFormatter.h"
#include "panels/PaneControls.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The pane's controls by their tags. Tags 1 to 42 are the pane's tag table;
// the buttons below them carry tags of their own from 100.
enum class GraphicOptionsControl : int {
    Stroke = 1,           // check box, mixed allowed
    Fill = 2,             // check box, mixed allowed
    LineWidthSlider = 3,  // points, up to the selection's widest stroke
    YImageOffset = 5,     // field, in the measurement unit
    DrawsImage = 6,       // check box, mixed allowed
    XImageScale = 7,      // field, percent
    YImageScale = 8,      // field, percent
    LineWidth = 40,       // field, points
    Angle = 41,           // field, degrees
    XImageOffset = 42,    // field, in the measurement unit
    FitImage = 100,
    AlignLeft = 101,      // alignment codes 1 to 6 of the inspector
    AlignCenterH = 102,
    AlignRight = 103,
    AlignTop = 104,
    AlignCenterV = 105,
    AlignBottom = 106,
    SameWidth = 107,      // same-size codes 1 and 2 of the inspector
    SameHeight = 108,
};

inline constexpr std::size_t kGraphicOptionsControlCount = 19;

// The window side of the pane; every member's default does nothing.
class GraphicOptionsPort {
public:
    virtual ~GraphicOptionsPort() = default;
    // Read the control's new state and show it without running its action.
    virtual void controlChanged(GraphicOptionsControl control) { (void)control; }
    // The pane comes into sight (true) or goes (false).
    virtual void shownChanged(bool shown) { (void)shown; }
};

class GraphicOptionsDrawer : public GraphicOptDrawerServices {
public:
    // The pane's caption (a string-table key).
    static constexpr const char* kTitle = "Graphic Options";
    // The pane's content: at least this size, in points.
    static constexpr SizeF kContentSize{417, 102};
    // Where a pane hung along the window's edge starts and ends: from the
    // window's width less the content width and a 20-point margin, to 10
    // points before the far edge.
    struct Offsets {
        double leading;
        double trailing;
    };
    static Offsets setObjOptDrawerOffsets(double windowWidth);

    // The canvas must outlive the pane. It starts hidden, every control
    // disabled and empty.
    explicit GraphicOptionsDrawer(RectsView& view);
    ~GraphicOptionsDrawer() override;
    GraphicOptionsDrawer(const GraphicOptionsDrawer&) = delete;
    GraphicOptionsDrawer& operator=(const GraphicOptionsDrawer&) = delete;

    // Null puts back the port that does nothing.
    void setPort(GraphicOptionsPort* port);

    // --- what the controls are and show ----------------------------------------------
    // Every control in its order on the pane.
    static std::span<const PaneControlInfo> controls();
    static const PaneControlInfo& controlInfo(GraphicOptionsControl c);
    const PaneControlState& control(GraphicOptionsControl c) const;

    // --- shown, reloads, unit ----------------------------------------------------------
    bool isShown() const override { return _shown; }
    void setShown(bool shown) override;
    // With an empty selection every control is disabled. Otherwise the
    // controls take what the canvas's selection queries answer and are
    // enabled as the selection allows: stroke, line width with the stroke;
    // fill; the image controls; the angle always; fit image with the image
    // controls; alignment and same size from two objects on. A check box
    // shows its state (mixed included) only while enabled. Hidden: nothing.
    void setObjOptDrawerItemsState() override;
    // The measurement button moved on to `next`: both image offsets are read
    // (an empty field as 0), carried into `next` and shown again. Only the
    // display changes.
    void convertFieldsToUnit(UnitKind next);

    // --- what the user does --------------------------------------------------------------
    // A click on a check box: on turns off; off and mixed turn on.
    void toggle(GraphicOptionsControl checkBox);
    // Editing of a field ended with this text. A text that is not one finite
    // number (or lies outside the field's bounds) is refused (false): the
    // field shows its value again and nothing changes.
    bool controlTextDidEndEditing(GraphicOptionsControl field, std::string_view text);
    // The slider's new position.
    void takeValue(GraphicOptionsControl slider, double value);
    // A slider drag from press to release is one undo step.
    void beginSliderTracking();
    void endSliderTracking();
    void press(GraphicOptionsControl button);

private:
    // Reloads even while hidden (the pane about to come into sight).
    void reload();
    const NumberFormatter& formatter(GraphicOptionsControl field) const;
    void undoNotification();

    RectsView& _view;
    GraphicOptionsPort* _port;
    ControlTable<GraphicOptionsControl> _controls;
    bool _shown = false;
    bool _sliderTracking = false;
    UndoRedoObserver _undoRedo;
};
