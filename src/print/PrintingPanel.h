#pragma once
// The calibration panel shown before every print: a calibration offset by
// which everything printed is shifted, a bleed by which each label's clip
// grows, crop and trim marks, lengths shown in inches or centimetres, and the
// preview (CalibrationView) that the user can drag or move with the arrow keys.
//
// The settings live in the user defaults, from which each opening reads them:
//   "Printing OffsetX", "Printing OffsetY"  float points; positive x moves the
//                                          print right, positive y down
//   "Printing Bleeds"                      float points, 0 to 36
//   "CropMarks", "TrimMarks"               booleans
// A typed or stepped offset is stored (not written out at once); an offset
// set by dragging or with the arrow keys serves this print only. The bleed and
// the marks are stored and written out when they change.
//
// The panel ends with a button: 0 cancels, 1 prints, 3 prints only the label
// outlines with calibration rulers, a test print for measuring the printer.
//
// A widget shows `offsetXField()` and the other control values, hands edits to
// the setters and reads the values back after each call; the core keeps no
// widget.

#include "platform/Geometry.h"
#include "platform/Image.h"
#include "print/CalibrationView.h"
#include "print/SheetOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ColorRect;
class DrawingContext;
class Settings;
class TLabel;

class PrintingPanel {
public:
    // The tags of the buttons that end the panel.
    enum Result : int { kCancel = 0, kPrint = 1, kOutlinePrint = 3 };
    // Items of the unit pop-up.
    enum Measure : int { kInches = 0, kCentimeters = 1 };

    // Offsets go at most one inch either way.
    static constexpr float kMaxOffsetPoints = 72;

    explicit PrintingPanel(Settings& defaults);
    PrintingPanel(const PrintingPanel&) = delete;
    PrintingPanel& operator=(const PrintingPanel&) = delete;

    CalibrationView& viewCalibration() { return _view; }
    const CalibrationView& viewCalibration() const { return _view; }

    // --- opening: the picture of the label, then the controls from the defaults
    // The picture from createObjectImage (null when it could not be made) and
    // the format it shows.
    void setPreview(const ImagePtr& picture, const TLabel& label);
    // The unit pop-up follows the canvas's unit (`canvasMeasure`, the
    // localised display name it keeps): centimetres when it names them, else
    // inches. The marks, the bleed and the offset come from the defaults;
    // stored values that are not numbers read as 0, and lengths beyond the
    // controls' limits are shown and used clamped.
    void initPrinters(const std::string& canvasMeasure);

    // The label as the panel previews it: an image of the label with a
    // 36-point margin on every side, drawn by every object back to front on
    // white at five times the screen's scale. Null when the format has no
    // area or the picture would pass the image size caps. The caller draws
    // it with the canvas's output state (zoom 1, text editing ended).
    static ImagePtr createObjectImage(const TLabel& label, const std::vector<std::shared_ptr<ColorRect>>& objects);

    // --- units
    int measure() const { return _measure; }
    // The pop-up changed: the offsets keep their length in the new unit.
    void setMeasure(int item);
    // Points per unit: 72 for inches, 72 / 2.54 for centimetres.
    float pointsPerUnit() const;
    float convertValueToPixels(float value) const { return value * pointsPerUnit(); }
    float convertValueFromPixels(float value) const { return value / pointsPerUnit(); }
    // The unit's text ("in", "cm", translated).
    std::string unitText() const;
    // A length as the fields show it: two decimals with a full stop, a space
    // and the unit text ("0.25 in").
    std::string formatValue(double unitValue) const;
    // What the user typed into a field: the leading number, with a full stop
    // or a comma; nothing when the text starts with no number.
    static std::optional<double> parseValue(std::string_view text);

    // --- offsets
    // In the unit; what the sheet drawing uses.
    PointF calibrationOffset() const { return _calibrationOffset; }
    // The offset in points.
    PointF getPrintCalibrationOffset() const;
    // The X and Y fields (and their steppers), in the unit.
    double offsetXField() const { return _calibrationOffset.x; }
    double offsetYField() const { return _calibrationOffset.y; }
    double offsetIncrement() const { return _measure == kInches ? 0.01 : 0.02; }
    // The offsets' range is ± this (one inch in the unit).
    double offsetLimit() const { return kMaxOffsetPoints / pointsPerUnit(); }
    // A typed or stepped value (in the unit): moves the preview and stores
    // the offset in points.
    void setOffsetX(double unitValue);
    void setOffsetY(double unitValue);
    // From the preview after each move (points): shown, used for this print,
    // not stored.
    void setCalibrationOffset(double dxPoints, double dyPoints);

    // --- bleed and marks
    double bleedField() const { return _bleedField; }
    double bleedIncrement() const { return _measure == kInches ? 0.025 : 0.05; }
    // 36 points in the unit: 0.5 in, 1.27 cm.
    double bleedMaximum() const { return SheetOptions::kMaxBleed / pointsPerUnit(); }
    double bleed() const { return _bleedField; }
    void setBleed(double unitValue);
    bool crop() const { return _crop; }
    bool trim() const { return _trim; }
    void setCrop(bool on);
    void setTrim(bool on);

    // --- the end of the panel
    // A button ends the panel with its tag.
    void buttonPressed(int tag);
    std::function<void(int result)> onEnd;
    // Told whenever the controls show new values.
    std::function<void()> controlsChanged;

    // The calibration of one sheet output: offset, bleed, marks and the unit
    // of an outline print's rulers.
    void applyTo(SheetOptions& options) const;

    // Draws the preview with the panel's unit, bleed and marks.
    void drawCalibration(DrawingContext& ctx, bool dark);

private:
    void showOffset(PointF unitValue);
    void updateFormatter();
    float storedBleed() const;
    void changed() const {
        if (controlsChanged) controlsChanged();
    }

    Settings& _defaults;
    CalibrationView _view;
    int _measure = kInches;
    PointF _calibrationOffset{};
    double _bleedField = 0;
    bool _crop = false;
    bool _trim = false;
};
