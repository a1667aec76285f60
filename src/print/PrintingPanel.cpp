/*
 * Holds the calibration settings of a print and moves them between the stored defaults, the
 * preview and the fields. Stored lengths and the preview's offsets are in points, while the fields
 * are in the chosen unit, so values are converted on the way in and out. Opening reads the
 * defaults; a typed value is clamped, shown and stored, whereas a move in the preview only updates
 * the fields. At the end applyTo hands the offset, marks and ruler unit to the sheet options. A
 * separate static function renders the label picture for the preview.
 */
#include "print/PrintingPanel.h"

#include "labelstock/MeasurementUnit.h"
#include "labelstock/TLabel.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/DrawingOptions.h"
#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Length.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace {

constexpr const char* kOffsetXKey = "Printing OffsetX";
constexpr const char* kOffsetYKey = "Printing OffsetY";
constexpr const char* kBleedsKey = "Printing Bleeds";
constexpr const char* kCropKey = "CropMarks";
constexpr const char* kTrimKey = "TrimMarks";

// The label picture is drawn at five times the screen's 72 dots per inch.
constexpr double kPictureDpi = 5 * Length::kPointsPerInch;

// The finite check comes first because clamp would pass a NaN through. Infinity also reads as 0
// and not as the limit, while a finite 500 with a limit of 72 reads as 72.
float storedLength(const Settings& defaults, const char* key, float low, float high) {
    const float value = defaults.floatForKey(key);
    return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

}  // namespace

PrintingPanel::PrintingPanel(Settings& defaults) : _defaults(defaults) {
    // The callback captures this, so the panel must stay at one address; its copy operations are
    // deleted.
    _view.onMove = [this](double dx, double dy) { setCalibrationOffset(dx, dy); };
}

float PrintingPanel::pointsPerUnit() const {
    return Length::pointsPerUnitF(_measure == kInches ? UnitKind::Inches : UnitKind::Centimeters);
}

std::string PrintingPanel::unitText() const { return localizedText(_measure == kInches ? "in" : "cm"); }

std::string PrintingPanel::formatValue(double unitValue) const {
    return formatHundredths(unitValue) + " " + unitText();
}

// Reading stops at the first character that cannot continue the number, so " 1,25 in" gives 1.25.
// A second decimal mark also ends it: "1.234,5" gives 1.234. A lone sign or mark has no digits and
// gives nothing.
std::optional<double> PrintingPanel::parseValue(std::string_view text) {
    std::string number;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    // from_chars reads without the process locale, whose decimal mark may be a comma.
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    double value = 0;
    if (std::from_chars(begin, number.data() + number.size(), value).ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

PointF PrintingPanel::getPrintCalibrationOffset() const {
    return {convertValueToPixels(static_cast<float>(_calibrationOffset.x)),
            convertValueToPixels(static_cast<float>(_calibrationOffset.y))};
}

void PrintingPanel::setPreview(const ImagePtr& picture, const TLabel& label) { _view.setPreview(picture, label); }

void PrintingPanel::initPrinters(const std::string& canvasMeasure) {
    // Compared with the localised name the canvas keeps, so any interface
    // language finds centimetres.
    _measure = canvasMeasure == MeasurementUnit::displayName(UnitKind::Centimeters) ? kCentimeters : kInches;
    _crop = _defaults.boolForKey(kCropKey);
    _trim = _defaults.boolForKey(kTrimKey);
    updateFormatter();
    const float x = storedLength(_defaults, kOffsetXKey, -kMaxOffsetPoints, kMaxOffsetPoints);
    const float y = storedLength(_defaults, kOffsetYKey, -kMaxOffsetPoints, kMaxOffsetPoints);
    // The preview takes points and the fields take units, so the same stored value goes out in
    // both forms.
    _view.setOffsetX(x);
    _view.setOffsetY(y);
    showOffset({convertValueFromPixels(x), convertValueFromPixels(y)});
}

void PrintingPanel::setMeasure(int item) {
    _measure = item == kCentimeters ? kCentimeters : kInches;
    // The offset keeps its length: it is taken from the preview, in points.
    showOffset({convertValueFromPixels(static_cast<float>(_view.offsetX())),
                convertValueFromPixels(static_cast<float>(_view.offsetY()))});
    if (_view.setNeedsDisplay) _view.setNeedsDisplay();
    // The bleed field is worked out afresh from the stored points. Nothing typed is lost, since
    // setBleed has already stored it.
    updateFormatter();
}

float PrintingPanel::storedBleed() const { return storedLength(_defaults, kBleedsKey, 0, SheetOptions::kMaxBleed); }

void PrintingPanel::updateFormatter() {
    _bleedField = convertValueFromPixels(storedBleed());
    changed();
}

void PrintingPanel::showOffset(PointF unitValue) {
    _calibrationOffset = unitValue;
    changed();
}

// NaN and infinity become 0 before the clamp. In inches, 2 is cut to 1 and stored as 72 points.
// The y value is passed on as it stands, so an offset dragged in that direction survives an edit
// of x.
void PrintingPanel::setOffsetX(double unitValue) {
    if (!std::isfinite(unitValue)) unitValue = 0;
    const double x = std::clamp(unitValue, -offsetLimit(), offsetLimit());
    const float points = convertValueToPixels(static_cast<float>(x));
    _view.setOffsetX(points);
    showOffset({x, _calibrationOffset.y});
    _defaults.setFloat(points, kOffsetXKey);
}

void PrintingPanel::setOffsetY(double unitValue) {
    if (!std::isfinite(unitValue)) unitValue = 0;
    const double y = std::clamp(unitValue, -offsetLimit(), offsetLimit());
    const float points = convertValueToPixels(static_cast<float>(y));
    _view.setOffsetY(points);
    showOffset({_calibrationOffset.x, y});
    _defaults.setFloat(points, kOffsetYKey);
}

// The preview is the source of this move, so it is not written back to; the defaults are left
// alone too.
void PrintingPanel::setCalibrationOffset(double dxPoints, double dyPoints) {
    showOffset({convertValueFromPixels(static_cast<float>(dxPoints)),
                convertValueFromPixels(static_cast<float>(dyPoints))});
}

void PrintingPanel::setBleed(double unitValue) {
    if (!std::isfinite(unitValue)) unitValue = 0;
    _bleedField = std::clamp(unitValue, 0.0, bleedMaximum());
    // The maximum in centimetres is itself a quotient, so converting back to points may round to
    // just above 36. The min keeps the stored value within the limit.
    _defaults.setFloat(std::min(convertValueToPixels(static_cast<float>(_bleedField)), SheetOptions::kMaxBleed),
                       kBleedsKey);
    _defaults.synchronize();
    if (_view.setNeedsDisplay) _view.setNeedsDisplay();
    changed();
}

void PrintingPanel::setCrop(bool on) {
    _crop = on;
    _defaults.setBool(on, kCropKey);
    _defaults.synchronize();
    if (_view.setNeedsDisplay) _view.setNeedsDisplay();
}

void PrintingPanel::setTrim(bool on) {
    _trim = on;
    _defaults.setBool(on, kTrimKey);
    _defaults.synchronize();
    if (_view.setNeedsDisplay) _view.setNeedsDisplay();
}

void PrintingPanel::buttonPressed(int tag) {
    if (onEnd) onEnd(tag);
}

// The offset comes from the panel, which lets a dragged one count for this print. The marks are
// read from the defaults instead, so their setters must have stored a change before this runs.
void PrintingPanel::applyTo(SheetOptions& options) const {
    options.calibrationOffset = getPrintCalibrationOffset();
    options.readMarks(_defaults);
    options.rulerUnit = _measure == kCentimeters ? SheetOptions::RulerUnit::Centimeters : SheetOptions::RulerUnit::Inches;
}

void PrintingPanel::drawCalibration(DrawingContext& ctx, bool dark) {
    CalibrationView::Appearance look;
    look.centimeters = _measure == kCentimeters;
    // Taken from the defaults in points, which avoids a trip through the field's unit.
    look.bleed = storedBleed();
    look.crop = _crop;
    look.trim = _trim;
    look.dark = dark;
    _view.drawRect(ctx, look);
}

ImagePtr PrintingPanel::createObjectImage(const TLabel& label, const std::vector<std::shared_ptr<ColorRect>>& objects) {
    const double margin = CalibrationView::kPictureMargin;
    // The extra inch is the 36-point margin on both sides. A 2 by 1 inch label becomes 216 by 144
    // points, or 1080 by 720 pixels at scale 5.
    const SizeF size{Length::fromInches(label.getwidth() + 1.0).points(), Length::fromInches(label.getheight() + 1.0).points()};
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !(size.width > 2 * margin) ||
        !(size.height > 2 * margin))
        return nullptr;
    const double scale = kPictureDpi / Length::kPointsPerInch;
    const double pixelsWide = std::ceil(size.width * scale), pixelsHigh = std::ceil(size.height * scale);
    // The side limit is tested while the sizes are still doubles, so that a huge value never
    // reaches the casts to integers.
    if (pixelsWide > kMaxImageSide || pixelsHigh > kMaxImageSide ||
        !imageSizeAllowed(static_cast<std::int64_t>(pixelsWide), static_cast<std::int64_t>(pixelsHigh)))
        return nullptr;
    const Colour white = Colour::white();
    std::unique_ptr<DrawingContext> ctx = DrawingContext::forImage(size, kPictureDpi, &white);
    if (!ctx) return nullptr;
    // Moves the origin to the label's corner, so objects draw at their own label coordinates and
    // can still show in the margin.
    ctx->translate(margin, margin);
    const RectF area{0, 0, size.width, size.height};
    for (const std::shared_ptr<ColorRect>& object : objects)
        if (object) object->drawFrame(*ctx, DrawingOptions::standalone(), area, false);
    return ctx->makeImage();
}
