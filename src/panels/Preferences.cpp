/*
 * Holds the dialog's state in a control table between the settings and the window. The constructor
 * and checkUserDefaultData fill the table, the edit calls change it, and writeSettings copies it
 * to the settings on OK, so a cancelled dialog has no edits to undo. The quiet zone is kept in
 * inches by the canvas and the settings but shown in the canvas's unit, so it is converted on the
 * way in and on the way out. updateFormatters must run before anything uses spaceFormatter, which
 * dereferences the formatter set there.
 */
#include "panels/Preferences.h"

#include "barcodeengine/LinearEngine.h"
#include "labelstock/MeasurementUnit.h"
#include "localisation/Language.h"
#include "objects/ColorRect.h"
#include "objects/PanelServices.h"
#include "panels/PanelUnits.h"
#include "platform/ImageFormats.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>

namespace {

using C = PreferencesControl;
using K = PreferencesControlKind;

// control, kind, tag, English caption, setting
constexpr std::array<PreferencesControlInfo, kPreferencesControlCount> kControls = {{
    {C::exportRes, K::Field, 3, "Export Resolution (dpi):", "Export Res"},
    {C::exportFormat, K::PopUp, 4, "Export Format:", "Export Format"},
    {C::newLineMode, K::Radio, 5, "Line Ends in 2-D Codes:", "New Line Terminator Mode"},
    {C::colorModel, K::Radio, 50, "Color Model:", "useCMYK"},
    {C::upcEqualSize, K::CheckBox, 10, "UPC Digits in Full Size", "UPC_characters_Equal_Size"},
    {C::hrtKerning, K::CheckBox, 11, "Kerning in Human Readable Text", "useHRTKerning"},
    {C::code128HrtAbove, K::CheckBox, 12, "Code 128 Text Above the Bars", "Code_128_HRT_above"},
    {C::barStrAsPath, K::CheckBox, 30, "Name Sequence Files by Barcode Data", "useBarStrAsPath"},
    {C::codabarStart, K::PopUp, 20, "Codabar Start:", "codabarStart"},
    {C::codabarEnd, K::PopUp, 21, "Codabar Stop:", "codabarEnd"},
    {C::tfSpace, K::Field, 0, "Space Around Barcodes:", "spaceAroundBarcode"},
    {C::spSpace, K::Stepper, 0, "", ""},
    {C::okButton, K::Button, Preferences::kOKTag, "OK", ""},
    {C::cancelButton, K::Button, Preferences::kCancelTag, "Cancel", ""},
}};

// These settings are plain on/off numbers stored under the key in kControls, so one loop reads
// them and another writes them.
constexpr C kCheckBoxes[] = {C::upcEqualSize, C::hrtKerning, C::code128HrtAbove, C::barStrAsPath};
constexpr C kCodabarPopUps[] = {C::codabarStart, C::codabarEnd};

// The Codabar characters A to D, tagged 1 to 4; the Codabar drawer reads any
// other stored tag as A.
constexpr const char* kCodabarCharacters[] = {"A", "B", "C", "D"};
// A tag is one more than its index in kCodabarCharacters: tag 3 is "C", at index 2.
constexpr int kCodabarA = 1, kCodabarD = 4;

// The radio buttons' titles, by index; the first two are texts of the string tables.
constexpr const char* kNewLineModes[] = {"As Typed", "CR LF"};
constexpr const char* kColorModels[] = {"RGB", "CMYK"};

// The export resolution shown when none is stored; exports keep their own fallbacks.
constexpr const char* kDefaultExportRes = "300";

// One shared port whose methods do nothing. With it _port is never null, and callers need no
// check.
PreferencesPort& noPort() {
    static PreferencesPort none;
    return none;
}

}  // namespace

// Looks the row up by enum value, so the rows of kControls must stay in the order of the enum. The
// value count, 14, is held to index 13 and gives the Cancel button's row.
const PreferencesControlInfo& controlInfo(PreferencesControl c) {
    return kControls[std::min(controlIndex(c), kControls.size() - 1)];
}

std::string controlCaption(PreferencesControl c) {
    const char* caption = controlInfo(c).caption;
    return *caption ? localizedText(caption) : std::string();
}

// --- set-up ---------------------------------------------------------------------------------

namespace {
// The arrows of the quiet zone move with its field; every other control stands alone.
std::vector<ControlLink<PreferencesControl>> controlLinks() {
    std::vector<ControlLink<PreferencesControl>> links;
    for (const PreferencesControlInfo& info : kControls)
        links.push_back({info.control, info.control == C::spSpace ? C::tfSpace : info.control});
    return links;
}
}  // namespace

Preferences::Preferences(RectsView& view)
    : _view(view), _port(&noPort()), _controls(controlLinks()), _resolutionFormatter("0") {
    // The lambda reads _port at each call, so a port set later gets the notices. It also holds
    // this, which would be wrong in a copy of the object.
    _controls.setNotify([this](PreferencesControl c) { _port->controlChanged(c); });
    _resolutionFormatter.setMinimum(kMinimumExportRes);
    _resolutionFormatter.setMaximum(kMaximumExportRes);
    // Comes before the quiet-zone field is filled below, since the field shows the canvas's zone.
    // Without a usable stored value the canvas keeps the zone it has.
    if (const std::optional<double> stored = storedQuietZone(_view.settings())) _view.setSpaceAroundBarcode(*stored);
    _controls.silent(C::exportRes).text = kDefaultExportRes;
    _controls.silent(C::exportFormat).state = exportTag(ExportFormat::PDF);
    for (C c : kCodabarPopUps) _controls.silent(c).state = kCodabarA;
    updateFormatters();
    _controls.showNumber(C::tfSpace, convertFromInches(static_cast<float>(_view.spaceAroundBarcode())));
}

void Preferences::setPort(PreferencesPort* port) { _port = port ? port : &noPort(); }

std::optional<double> Preferences::storedQuietZone(const Settings& settings) {
    const std::optional<PropertyList> stored = settings.objectForKey("spaceAroundBarcode");
    if (!stored || !stored->isNumber()) return std::nullopt;
    // Stored as a float: the zone takes the float's value.
    const double inches = static_cast<float>(stored->asReal(-1));
    // NaN compares false with both bounds, so isfinite has to reject it. The -1 given to asReal as
    // its fallback fails the range test.
    if (!std::isfinite(inches) || inches < 0 || inches > kMaximumQuietZone) return std::nullopt;
    return inches;
}

// takeTag accepts only the tags listed here, so this list also decides which choices are valid; a
// control without items takes none.
std::vector<Preferences::Item> Preferences::items(PreferencesControl c) {
    std::vector<Item> out;
    switch (c) {
        case C::exportFormat:
            for (const ExportFormatRow& format : kExportFormats)
                out.push_back({std::string(format.title), format.tag()});
            break;
        case C::codabarStart:
        case C::codabarEnd:
            for (int tag = kCodabarA; tag <= kCodabarD; ++tag) out.push_back({kCodabarCharacters[tag - 1], tag});
            break;
        case C::newLineMode: out = {{localizedText(kNewLineModes[0]), 0}, {kNewLineModes[1], 1}}; break;
        case C::colorModel: out = {{kColorModels[0], 0}, {kColorModels[1], 1}}; break;
        default: break;
    }
    return out;
}

// --- units ----------------------------------------------------------------------------------

float Preferences::convertToInches(float value) const {
    return MeasurementUnit(_view.measure()).convertUnits2inchesF(value);
}

float Preferences::convertFromInches(float inches) const {
    return MeasurementUnit(_view.measure()).convertUnitsF(inches);
}

void Preferences::updateFormatters() {
    const UnitKind unit = MeasurementUnit(_view.measure()).kind();
    // The bounds in double precision, so that the top typed as the field shows
    // it ("0.635 cm") is taken.
    const double perInch = Length::unitsPerInch(unit);
    // In centimetres, at 2.54 to the inch, the maximum is 0.25 × 2.54 = 0.635 and the step below
    // 0.01 × 2.54 = 0.0254.
    const double maximum = kMaximumQuietZone * perInch;
    NumberFormatter space("0.0000 " + lengthSuffix(unit));
    space.setMinimum(0.0);
    space.setMaximum(maximum);
    _controls.setFormatter(C::tfSpace, std::move(space), std::pair(0.0, maximum));
    // Writes the field's number again with the new suffix, without converting it from the old
    // unit. The constructor and checkUserDefaultData therefore call showNumber next, with the
    // canvas's zone converted from inches.
    _controls.change(C::tfSpace, [&](PreferencesControlState& s) { s.text = spaceFormatter().format(s.value); });
    _controls.change(C::spSpace, [&](PreferencesControlState& s) {
        s.minimum = 0;
        s.maximum = maximum;
        s.step = kQuietZoneStep * perInch;
    });
}

// --- filling the dialog ---------------------------------------------------------------------

void Preferences::checkUserDefaultData() {
    Settings& settings = _view.settings();
    if (!settings.hasKey("Export Format")) settings.setObject(PropertyList("PDF"), "Export Format");
    if (!settings.hasKey("useCMYK")) settings.setInteger(0, "useCMYK");
    settings.synchronize();

    _controls.change(C::exportRes, [&](PreferencesControlState& s) {
        s.text = settings.hasKey("Export Res") ? settings.stringForKey("Export Res") : kDefaultExportRes;
    });
    // The format exports use: an unknown title means PDF there too.
    _controls.setState(C::exportFormat, _view.exportFormatTag());
    // As the readers take them: line ends converted from 1 up, CMYK when on.
    const std::int64_t newLineMode = settings.integerForKey("New Line Terminator Mode");
    // A stored 2 selects button 1, while a negative number or a missing key selects button 0.
    _controls.setState(C::newLineMode, settings.hasKey("New Line Terminator Mode") && newLineMode > 0 ? 1 : 0);
    _controls.setState(C::colorModel, settings.boolForKey("useCMYK") ? 1 : 0);
    // Any number but 0 shows as ticked: a stored 5 is shown as 1, and OK writes 1 back.
    for (C c : kCheckBoxes) _controls.setState(c, settings.integerForKey(controlInfo(c).key) != 0 ? 1 : 0);
    for (C c : kCodabarPopUps) {
        const std::int64_t tag = settings.integerForKey(controlInfo(c).key);
        // The range is tested on the 64-bit number before it is narrowed, so a huge value cannot
        // wrap round to a valid tag. A stored 7 shows as A.
        _controls.setState(c, tag >= kCodabarA && tag <= kCodabarD ? static_cast<int>(tag) : kCodabarA);
    }
    updateFormatters();
    _controls.showNumber(C::tfSpace, convertFromInches(static_cast<float>(_view.spaceAroundBarcode())));
    // Cancel leaves the flag as it was, so an edit from a cancelled dialog is forgotten here.
    _marginChanged = false;
}

// --- the user's edits -----------------------------------------------------------------------

void Preferences::controlTextDidChange(PreferencesControl field, std::string_view text) {
    if (field != C::tfSpace) return;
    // The field keeps what is typed; its value follows when editing ends.
    _controls.silent(field).text = std::string(text);
    // Set at every keystroke and not taken back if the old text is typed again; OK then applies
    // the zone to the canvas.
    _marginChanged = true;
}

// The result tells the window whether editing may end. Fields other than these two are accepted
// without a check.
bool Preferences::controlTextDidEndEditing(PreferencesControl field, std::string_view text) {
    if (field != C::tfSpace && field != C::exportRes) return true;
    PreferencesControlState& shown = _controls.silent(field);
    if (field == C::exportRes) {
        // Compared before parsing, so a stored text outside the formatter's bounds does not hold
        // the user in a field that was only visited.
        if (text == shown.text) return true;
        const std::optional<double> dpi = _resolutionFormatter.parse(text);
        if (!dpi) {
            _port->controlChanged(field);  // the field shows its value again
            return false;
        }
        _controls.change(field, [&](PreferencesControlState& s) { s.text = _resolutionFormatter.format(*dpi); });
        return true;
    }
    // Leaving the field as it was shown is no edit.
    if (text == spaceFormatter().format(shown.value)) {
        // Only the text is restored, not the number. A zone of 1/18 inch shows as 0.0556, and
        // parsing that would replace 0.05555… with the rounded value.
        _controls.change(field, [&](PreferencesControlState& s) { s.text = spaceFormatter().format(s.value); });
        return true;
    }
    const std::optional<double> value = spaceFormatter().parse(text);
    if (!value) {
        // Keystrokes have already overwritten the text, so it is made again from the last accepted
        // number. Writing through the reference from silent gives no notice, hence the direct call
        // to the port.
        shown.text = spaceFormatter().format(shown.value);
        _port->controlChanged(field);
        return false;
    }
    _controls.showNumber(C::tfSpace, *value);
    _port->controlChanged(field);  // the field shows the value formatted
    _marginChanged = true;
    return true;
}

void Preferences::takeValue(PreferencesControl stepper, double value) {
    // std::clamp passes NaN through unchanged, so numbers that are not finite are dropped first.
    if (stepper != C::spSpace || !std::isfinite(value)) return;
    const PreferencesControlState& range = control(C::spSpace);
    // The number goes to the field, not the arrows, because writeSettings reads the quiet zone
    // from the field.
    _controls.showNumber(C::tfSpace, std::clamp(value, range.minimum, range.maximum));
    _marginChanged = true;
}

void Preferences::toggle(PreferencesControl checkBox) {
    if (controlInfo(checkBox).kind != K::CheckBox) return;
    // Any state other than 1 turns on.
    _controls.setState(checkBox, control(checkBox).state == 1 ? 0 : 1);
}

void Preferences::takeTag(PreferencesControl popUpOrRadio, int tag) {
    const std::vector<Item> offered = items(popUpOrRadio);
    // An unknown tag is ignored, so the state stays one that writeSettings can store.
    if (std::none_of(offered.begin(), offered.end(), [tag](const Item& i) { return i.tag == tag; })) return;
    _controls.setState(popUpOrRadio, tag);
}

// --- the end of the dialog ------------------------------------------------------------------

void Preferences::buttonPressed(int tag) {
    // The settings are written first, so that the window closing the dialog and the barcodes
    // measured afterwards find the new values.
    if (tag == kOKTag) writeSettings();
    _port->endSheet(tag);
    if (_refreshBarcodes) _refreshBarcodes();
}

void Preferences::writeSettings() {
    Settings& settings = _view.settings();
    settings.setObject(PropertyList(control(C::exportRes).text), "Export Res");
    // The setting holds the format's title, not its tag. Clamping keeps the tag within the rows of
    // kExportFormats, so that the lookup finds a row to read the title from.
    const int format = std::clamp(control(C::exportFormat).state, 0, static_cast<int>(kExportFormats.size()) - 1);
    settings.setObject(PropertyList(std::string(exportFormatForTag(format)->title)), "Export Format");
    for (C c : {C::newLineMode, C::colorModel}) settings.setInteger(control(c).state, controlInfo(c).key);
    for (C c : kCheckBoxes) settings.setInteger(control(c).state, controlInfo(c).key);
    for (C c : kCodabarPopUps) settings.setInteger(control(c).state, controlInfo(c).key);
    // Converts back to inches: 0.635 cm gives 0.635 / 2.54 = 0.25. Rounding in float can land just
    // above the maximum, and storedQuietZone would ignore such a value at the next start, so the
    // result is clamped after the conversion.
    const float inches = std::clamp(convertToInches(static_cast<float>(control(C::tfSpace).value)), 0.0f,
                                    static_cast<float>(kMaximumQuietZone));
    settings.setFloat(inches, "spaceAroundBarcode");
    if (_marginChanged) {
        _view.setSpaceAroundBarcode(inches);
        // A second OK without a new edit then leaves the canvas's zone alone.
        _marginChanged = false;
    }
    settings.synchronize();
}
