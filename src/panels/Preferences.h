#pragma once
// Preferences: the program-wide settings of the preferences dialog, without
// its widgets. Export resolution and format, line ends in two-dimensional
// codes, the colour model, text options of some symbologies, the Codabar
// start and stop characters, how sequence-export files are named, and the
// quiet zone left around every barcode.
//
// Built like the inspector panels: every control is named by an enum value
// with a kind, a tag and a caption, and what it shows is a
// PreferencesControlState the window reads after each change it is told of
// (PreferencesPort::controlChanged). The user's edits come back as plain
// calls; the buttons end the dialog through buttonPressed, which writes the
// settings for OK (tag 1), lets the window close the dialog (endSheet) and has
// every barcode measured again, for every button. The window then runs the
// canvas's didEndPreferences.
//
// The settings written, all in the canvas's settings:
//   "Export Res"                 text, dots per inch
//   "Export Format"              text, one of the ten export format titles
//   "New Line Terminator Mode"   0 line ends as typed, 1 each LF as CR LF
//   "useCMYK"                    0 RGB, 1 CMYK
//   "UPC_characters_Equal_Size", "useHRTKerning", "Code_128_HRT_above",
//   "useBarStrAsPath"            0 or 1
//   "codabarStart", "codabarEnd" 1 to 4, the characters A to D
//   "spaceAroundBarcode"         real, inches, 0 to 0.25
//
// The quiet zone in force is the canvas's (RectsView::spaceAroundBarcode, 1/18
// inch unless changed), which its barcodes measure and draw with. It is loaded
// from "spaceAroundBarcode" when the window's preferences are made, a stored
// value that is not a number from 0 to 0.25 inch being ignored. OK changes it only when the user touched the
// quiet-zone field or its arrows since the dialog opened; untouched, OK stores
// the value again and leaves the zone in force alone.

#include "canvas/RectsView.h"
#include "panels/ControlTable.h"
#include "panels/NumberFormatter.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PreferencesControl : int {
    exportRes,        // text field, tag 3
    exportFormat,     // pop-up, tag 4: the ten export formats, tags 0 to 9
    newLineMode,      // two radio buttons, tag 5
    colorModel,       // two radio buttons, tag 50
    upcEqualSize,     // check boxes, tags 10, 11, 12, 30
    hrtKerning,
    code128HrtAbove,
    barStrAsPath,
    codabarStart,     // pop-ups, tags 20 and 21: A to D tagged 1 to 4
    codabarEnd,
    tfSpace,          // the quiet zone: a field and its arrows (one spin button)
    spSpace,
    okButton,         // tag 1, the default button
    cancelButton,     // tag 2
    count
};

inline constexpr std::size_t kPreferencesControlCount = static_cast<std::size_t>(PreferencesControl::count);

inline constexpr std::size_t controlIndex(PreferencesControl c) { return static_cast<std::size_t>(c); }

enum class PreferencesControlKind : int { Field, PopUp, Radio, CheckBox, Stepper, Button };

struct PreferencesControlInfo {
    PreferencesControl control;
    PreferencesControlKind kind;
    int tag;              // the dialog's tag; 0 for the quiet-zone outlets
    const char* caption;  // English caption (a key of the string tables); "" for none
    const char* key;      // the setting it shows and writes; "" for none
};

const PreferencesControlInfo& controlInfo(PreferencesControl c);
// The translated caption of a control ("" for none).
std::string controlCaption(PreferencesControl c);

// What a control shows: a field its text and number, a stepper its range,
// step and number, a check box 1 or 0, a pop-up the selected tag, a pair of
// radio buttons the selected index.
using PreferencesControlState = ControlState;

// The window side of the preferences dialog.
class PreferencesPort {
public:
    virtual ~PreferencesPort() = default;
    // Read the control's new state with Preferences::control and show it
    // without running its action.
    virtual void controlChanged(PreferencesControl control) { (void)control; }
    // A button ended the dialog with its tag (1 OK): close it, then run the
    // canvas's didEndPreferences.
    virtual void endSheet(int tag) { (void)tag; }
};

class Preferences {
public:
    static constexpr int kOKTag = 1;
    static constexpr int kCancelTag = 2;
    // The quiet zone's bounds, inches: the field and its arrows take values in
    // this range, and a stored value outside it is ignored.
    static constexpr double kMaximumQuietZone = 0.25;
    static constexpr double kQuietZoneStep = 0.01;
    // Bounds of the export resolution typed, dots per inch.
    static constexpr double kMinimumExportRes = 1;
    static constexpr double kMaximumExportRes = 9600;

    // The canvas (its settings and measurement unit) must outlive the
    // preferences. Loads the quiet zone in force from the settings.
    explicit Preferences(RectsView& view);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Null puts back the port that does nothing.
    void setPort(PreferencesPort* port);
    // Every barcode measured again and the canvas redrawn (the canvas's
    // refreshBarcodes), run when any button ends the dialog.
    void setRefreshBarcodes(std::function<void()> refresh) { _refreshBarcodes = std::move(refresh); }

    // The quiet zone "spaceAroundBarcode" holds, when it is a number from 0
    // to 0.25 inch: what a new window's canvas takes.
    static std::optional<double> storedQuietZone(const Settings& settings);

    // --- what the controls show --------------------------------------------------------
    const PreferencesControlState& control(PreferencesControl c) const { return _controls[c]; }
    // The quiet-zone field's formatter ("0.0000 " and the unit's suffix).
    const NumberFormatter& spaceFormatter() const { return *_controls.formatter(PreferencesControl::tfSpace); }
    // The items of a pop-up or the titles of a pair of radio buttons (tag =
    // their index), in order; empty for other controls.
    using Item = ControlItem;
    static std::vector<Item> items(PreferencesControl c);
    bool marginChanged() const { return _marginChanged; }

    // Fills every control from the settings, before the dialog opens. Writes
    // "PDF" for a missing "Export Format" and 0 for a missing "useCMYK".
    void checkUserDefaultData();
    // The quiet-zone formatter and arrows for the canvas's unit.
    void updateFormatters();

    // Between inches and the canvas's unit.
    float convertToInches(float value) const;
    float convertFromInches(float inches) const;

    // --- what the user does ------------------------------------------------------------
    // The text of the quiet-zone field changed (each keystroke).
    void controlTextDidChange(PreferencesControl field, std::string_view text);
    // Editing of a field ended with this text. A text that is not a number in
    // the field's range is refused (false) and the field shows its value again.
    // The window ends editing before it reports a button.
    bool controlTextDidEndEditing(PreferencesControl field, std::string_view text);
    // A click on the quiet-zone arrows: their new value.
    void takeValue(PreferencesControl stepper, double value);
    // A click on a check box.
    void toggle(PreferencesControl checkBox);
    // The item with this tag was chosen in a pop-up, or this radio button.
    void takeTag(PreferencesControl popUpOrRadio, int tag);
    // A button with this tag: 1 (OK) writes every setting; every button ends
    // the dialog and has the barcodes measured again.
    void buttonPressed(int tag);

private:
    void writeSettings();

    RectsView& _view;
    PreferencesPort* _port;
    std::function<void()> _refreshBarcodes;
    ControlTable<PreferencesControl> _controls;
    NumberFormatter _resolutionFormatter;
    bool _marginChanged = false;
};
