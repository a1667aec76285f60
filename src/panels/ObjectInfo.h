#pragma once
// ObjectInfo: the object inspector. Its five pages edit the geometry, line,
// fill, shadow, image and text attributes of the objects selected on the
// canvas and arrange them (alignment, same size).
//
// It holds no copy of the selection: it reads the canvas's own selection
// vector, handed over once by reference (setSelectedRects), each time the
// canvas asks it to reload (refresh and the narrower reloads of
// ObjectInfoServices). It reaches the canvas only through RectsView (redraws,
// the changed mark, the unit in effect, the selection's bounds, the undo
// manager) and gives the keyboard back to the canvas through the view host.
//
// It is toolkit-free. What every control shows is a ControlState in the
// inspector's control table (ControlTable.h) that the window side reads after each change it is
// told of (ObjectInfoPort::controlChanged) and shows without firing any action;
// the user's edits come back as plain calls (controlTextDidEndEditing,
// takeValue, takeState, takeColour, takeIndex, press). The getters and
// setters below are the controls' values and actions under their own names.
//
// Undo: the objects' setters record their steps and names; one user action is
// one undo step, bracketed by the inspector, and a slider drag
// (beginSliderTracking to endSliderTracking) is one step as a whole.
//
// Where the members are defined:
//   ObjectInfo.cpp         set-up, reloads, formatters and units, the user's
//                          edits and their dispatch, enabling, focus
//   ObjectInfoFields.cpp   the getters (summary rules) and the setters
//   ObjectInfoActions.cpp  turning, alignment and same size of the selection

#include "canvas/RectsView.h"
#include "objects/PanelServices.h"
#include "panels/NumberFormatter.h"
#include "panels/ObjectInfoControls.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Geometry.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ColorRect;
class Group;

// The window side of the inspector: told whenever a control's state changed.
// The default does nothing.
class ObjectInfoPort {
public:
    virtual ~ObjectInfoPort() = default;
    // Read the control's new state with ObjectInfo::control and show it
    // without running its action.
    virtual void controlChanged(ObjectInfoControl control) { (void)control; }
};

class ObjectInfo : public ObjectInfoServices {
public:
    // The canvas must outlive the inspector. Every control starts empty and
    // disabled, with its range and formatter; nothing is selected.
    explicit ObjectInfo(RectsView& view);
    ~ObjectInfo() override;
    ObjectInfo(const ObjectInfo&) = delete;
    ObjectInfo& operator=(const ObjectInfo&) = delete;

    // Null puts back the port that does nothing.
    void setPort(ObjectInfoPort* port);
    // The canvas's selection vector, held by reference (null: an empty
    // selection); later changes of it are seen at the next reload. Refreshes.
    void setSelectedRects(const std::vector<GraphicPtr>* selection);
    // Run each time the inspector gives the keyboard back to the canvas, after
    // the focus moved: the refresh of merge data that activating the window
    // brings (the numbering work plugs it in).
    void setActivationRefresh(std::function<void()> refresh) { _activationRefresh = std::move(refresh); }

    // --- what the controls show ----------------------------------------------------
    const ObjectInfoControlState& control(ObjectInfoControl c) const { return _controls[c]; }
    // The formatter of a field (null for other controls).
    const NumberFormatter* formatter(ObjectInfoControl field) const { return _controls.formatter(field); }
    // The items of a pop-up: the fill types' localised titles; the line
    // patterns have empty titles (the window draws each pattern's sample).
    static std::vector<std::string> itemTitles(ObjectInfoControl popUp);

    // --- reloads and enabling (ObjectInfoServices) -----------------------------------
    // updateFormatters, updateValues, enableControls.
    void refresh() override;
    // updateObjectValues, updateGraphicValues, updateImageValues, updateFontValues.
    void updateValues() override;
    void updateObjectValues() override;
    void updateGraphicValues();
    void updateImageValues();
    void updateFontValues() override;
    // Geometry, line, fill, shadow and image controls, then enableAlign and enableText.
    void enableControls() override;
    void enableAlign();
    void enableText() override;
    // Formatters, bounds and steps of the length fields in the unit in effect;
    // steppers move one point, ten while Ctrl is held.
    void updateFormatters();
    // Between points and the unit in effect.
    float convertFromPoints(float points) const;
    float convertToPoints(float value) const;
    // The facts of the current selection and the states just shown, which the
    // enabling rules read.
    SelectionFacts selectionFacts() const;
    ShownStates shownStates() const;

    // --- what the user does ------------------------------------------------------------
    // Editing of a field ended (Enter, Tab, the focus leaving it) with this
    // text. A text equal to what the field showed applies nothing; a text the
    // formatter refuses is refused (false) and the field shows its value again;
    // any other text goes to the field's setter.
    bool controlTextDidEndEditing(ObjectInfoControl field, std::string_view text);
    // A stepper click or a slider's new position.
    void takeValue(ObjectInfoControl stepperOrSlider, double value);
    // A slider drag from press to release: one undo step, and the keyboard
    // stays with the slider until the release.
    void beginSliderTracking();
    void endSliderTracking();
    bool isSliderTracking() const { return _sliderTracking; }
    void takeState(ObjectInfoControl checkBox, int state);
    void takeColour(ObjectInfoControl well, const Colour& colour);
    void takeIndex(ObjectInfoControl popUpOrSegments, int index);
    void press(ObjectInfoControl button);
    // Ctrl went down or up: the length steppers move ten points per click while it is down.
    void flagsChanged(bool commandDown);
    bool commandPressed() const { return _commandPressed; }
    // The canvas takes the keyboard back; then the activation refresh runs.
    void makeRectViewKey();

    // The page on show, kept under the user default "ObjectInfo".
    std::optional<ObjectInfoPage> storedPage() const;
    void storePage(ObjectInfoPage page);

    // --- getters: what each control shows (ObjectInfoFields.cpp) ---------------------
    // Lengths in the unit in effect and angles in degrees, as "%.2f" texts;
    // "" when nothing is selected or (for common values) the objects differ.
    std::string originX() const;
    std::string originY() const;
    std::string width() const;
    std::string height() const;
    std::string angle() const;
    int border() const;
    int fill() const;
    int shadow() const;
    std::string lineWidth() const;
    std::optional<Colour> lineColor() const;
    int linePattern() const;
    int fillType() const;
    std::optional<Colour> fillColor1() const;
    std::optional<Colour> fillColor2() const;
    std::string fillAngle() const;
    std::string shadowDistance() const;
    std::optional<Colour> shadowColor() const;
    std::string shadowAngle() const;
    int shadowBlur() const;
    int showsImage() const;
    int scalesBox() const;
    int centeredImage() const;
    std::string imgOffsetX() const;
    std::string imgOffsetY() const;
    std::string imgScaleX() const;
    std::string imgScaleY() const;
    float imgOpacity() const;
    int fixRatio() const;
    TextSizeRange textSizeRange() const override;
    std::string textSize() const;
    std::optional<Colour> textColor() const;
    std::optional<Font> textFont() const;
    std::int32_t textAlign() const;
    std::string kerning() const;
    std::string leading() const;
    int tintImage() const;
    int flipHor() const;
    int flipVert() const;
    std::optional<Colour> tintImageColor() const;
    std::string imageTile() const;

    // --- setters: the controls' actions (ObjectInfoFields.cpp) -----------------------
    // The sender is the control that acted (a field, its stepper or its slider)
    // and the value its number; every setter ends by giving the keyboard back
    // to the canvas, except in the middle of a slider drag.
    void setOriginX(ObjectInfoControl sender, double value);
    void setOriginY(ObjectInfoControl sender, double value);
    void setWidth(ObjectInfoControl sender, double value);
    void setHeight(ObjectInfoControl sender, double value);
    void setAngle(ObjectInfoControl sender, double value);
    void setBorder(int state);
    void setFill(int state);
    void setShadow(int state);
    void setLineWidth(ObjectInfoControl sender, double value);
    void setLineColor(const Colour& colour);
    void setLinePattern(int index);
    void setFillType(int index);
    void setFillColor1(const Colour& colour);
    void setFillColor2(const Colour& colour);
    void setFillAngle(ObjectInfoControl sender, double value);
    void setShadowDistance(ObjectInfoControl sender, double value);
    void setShadowColor(const Colour& colour);
    void setShadowAngle(ObjectInfoControl sender, double value);
    void setShadowBlur(ObjectInfoControl sender, double value);
    void setShowImage(int state);
    void setScaleBox(int state);
    void setCenteredImage(int state);
    void setImgOffsetX(ObjectInfoControl sender, double value);
    void setImgOffsetY(ObjectInfoControl sender, double value);
    void setImgScaleX(ObjectInfoControl sender, double value);
    void setImgScaleY(ObjectInfoControl sender, double value);
    void setImgOpacity(ObjectInfoControl sender, double value);
    void setImageTile(ObjectInfoControl sender, double value);
    void setTintImage(int state);
    void setTintImageColor(const Colour& colour);
    void setFixRatio(int state);
    void setFlipHor(int state);
    void setFlipVert(int state);
    void setTextSize(ObjectInfoControl sender, double value);
    void setTextColor(const Colour& colour);
    // The segment index; segments stand for the codes kTextAlignCodes.
    void setTextAlign(int segment);
    void setKerning(ObjectInfoControl sender, double value);
    void setLeading(ObjectInfoControl sender, double value);

    // --- commands on the whole selection (ObjectInfoActions.cpp) ---------------------
    // Turns the selection to `degrees`: each group about its own centre, the
    // other objects by one common step, swung about the centre of the
    // selection's bounds when there are several. Locked objects and groups stay.
    void setObjectAngle(float degrees);
    // Codes 1–6: left edges, horizontal centres, right edges, top edges,
    // vertical centres, bottom edges, against the box around the whole
    // selection; other codes change nothing.
    void alignObjectEdges(int code) override;
    // Codes 1 width, 2 height, 3 both, taken from the first unit of the
    // selection; other codes change nothing.
    void setObjectSize(int code) override;
    // The current rectangle with x or y replaced by the alignment table.
    static RectF alignObjectRect(int code, const RectF& first, const RectF& current);
    // The current rectangle with the width (1), height (2) or both (3) of `first`.
    static RectF setObjectRect(int code, const RectF& first, const RectF& current);

private:
    // The span of one user action. Its changes form one undo step: the
    // objects' and groups' own operations may open undo groups of their own,
    // which the undo manager would otherwise keep as separate steps when they
    // come first in an event. Reloads asked for meanwhile (the objects ask
    // through the canvas after every change) wait until the action is over
    // and run once.
    class ReloadBatch {
    public:
        explicit ReloadBatch(ObjectInfo& info) : _info(info) {
            if (_info._batchDepth++ == 0) _info.beginActionStep();
        }
        ~ReloadBatch() {
            if (--_info._batchDepth == 0) {
                _info.endActionStep();
                _info.runDeferred();
            }
        }
        ReloadBatch(const ReloadBatch&) = delete;
        ReloadBatch& operator=(const ReloadBatch&) = delete;

    private:
        ObjectInfo& _info;
    };
    enum Reload : unsigned { ReloadObject = 1, ReloadGraphic = 2, ReloadImage = 4, ReloadFont = 8, ReloadEnable = 16 };

    const std::vector<GraphicPtr>& selection() const;
    ColorRect* first() const;
    Group* firstGroup() const;
    // The selection's groups (in order of first appearance) and its objects in no group.
    void splitSelection(std::vector<Group*>& groups, std::vector<ColorRect*>& loose) const;
    // The selection's state rules over one attribute.
    int lastOn(bool (*has)(const ColorRect&)) const;
    int firstOrMixed(bool (*has)(const ColorRect&)) const;
    std::optional<double> commonValue(float (*value)(const ColorRect&), bool inUnit) const;
    std::string commonString(float (*value)(const ColorRect&), bool inUnit) const;
    // The origin or size of the first unit in the unit in effect, unrounded.
    enum class Geometry { X, Y, Width, Height };
    std::optional<double> geometryValue(Geometry which) const;

    void applyFlags(const ControlFlags& flags);

    // Reloads asked for while a setter runs are made once, when it ends.
    bool deferred(unsigned reload);
    void runDeferred();
    void beginActionStep();
    void endActionStep();

    // The end of a user's action: redraw, changed mark and focus as each setter asks.
    void redrawAll();
    void changed();
    void endAction();
    // Names the undo step being built, when this action recorded one.
    void nameStep(const char* key);

    RectsView& _view;
    ObjectInfoPort* _port;
    const std::vector<GraphicPtr>* _selectedRects = nullptr;
    ControlTable<ObjectInfoControl> _controls;
    std::function<void()> _activationRefresh;
    bool _commandPressed = false;
    bool _sliderTracking = false;
    int _batchDepth = 0;
    unsigned _pending = 0;
};
