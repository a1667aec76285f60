#pragma once
// BarcodeDrawer: the barcode pane beside the canvas. Its controls set the
// symbology, the data, the dimensions and the text and check options of the
// selected barcodes, and the numbering of the selected numbering objects
// (exactly plain objects and barcodes): prefix, counter, suffix, increment,
// repeat, text only, or a data file.
//
// Lifecycle: while shown it reloads on each refresh of the canvas's panels
// and after Undo and Redo: the barcode controls from the first selected
// barcode, the sequence controls from the first selected numbering object.
// A change writes only the field of the control that changed, into each
// object's own record (RectsView::setSelectedBarInfo, setSelectedSeqInfo):
// a click never gives one object another's data, type, counter or file.
// After each change the sequence controls show that object's numbering
// again (new data numbers anew from its last digits), so that the pane shows
// what the label prints; the field being typed into keeps its text.
// The symbology pop-up is always enabled; with no barcode selected a type
// chosen is written nowhere.
//
// The controls enable, hide and retitle themselves by the symbology chosen
// (barcodeDrawerFlags, BarcodeDrawerControls.h); the character-gap pop-up
// turns into the two ISBN prefixes for the ISBN types and back for Code 39.
//
// It is toolkit-free: the window reads each control's PaneControlState after
// it was told of a change (BarcodeDrawerPort::controlChanged) and shows it
// without running the control's action; the user's edits come back as plain
// calls (takeTag, toggle, takeValue, controlTextDidChange,
// controlTextDidEndEditing, selectTab, press).
//
// Where the members are defined:
//   BarcodeDrawer.cpp        set-up, states, reloads, flags, the records
//   BarcodeDrawerEdits.cpp   the user's edits and the actions by tag

#include "barcodeengine/TBarInfo.h"
#include "canvas/DrawerOutlets.h"
#include "canvas/RectsView.h"
#include "labelstock/MeasurementUnit.h"
#include "panels/BarcodeDrawerControls.h"
#include "panels/NumberFormatter.h"
#include "platform/NotificationCenter.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ColorBarcode;
class ColorRect;

// The window side of the pane; every member's default does nothing.
class BarcodeDrawerPort {
public:
    virtual ~BarcodeDrawerPort() = default;
    // Read the control's new state and show it without running its action.
    virtual void controlChanged(BarcodeDrawerControl control) { (void)control; }
    // The pane comes into sight (true) or goes (false).
    virtual void shownChanged(bool shown) { (void)shown; }
};

class BarcodeDrawer : public BarcodeOptDrawerServices {
public:
    // The pane's caption (a string-table key).
    static constexpr const char* kTitle = "Barcode Options";
    // The canvas must outlive the pane. It starts hidden, every control but
    // the symbology pop-up disabled, the character-gap menu in pop-up 6.
    explicit BarcodeDrawer(RectsView& view);
    ~BarcodeDrawer() override;
    BarcodeDrawer(const BarcodeDrawer&) = delete;
    BarcodeDrawer& operator=(const BarcodeDrawer&) = delete;

    // Null puts back the port that does nothing.
    void setPort(BarcodeDrawerPort* port);

    const PaneControlState& control(BarcodeDrawerControl c) const;

    // --- shown and reloads ---------------------------------------------------------------
    bool isShown() const override { return _shown; }
    void setShown(bool shown) override;
    // While shown: the controls from the selection (see above). Without a
    // barcode the barcode controls but the symbology pop-up are disabled;
    // without a numbering object the sequence controls are.
    void refresh() override;
    // The measurement button moved on to `next`: the bar height is read (an
    // empty field as 0), carried into `next` and shown again; its stepper
    // takes next's range first. Only the display changes.
    void convertFieldsToUnit(UnitKind next);
    // The bar-height stepper's range in the unit in effect.
    void setBarHeightStepperRange(const MeasurementUnit::StepperRange& range);

    // --- what the user does ----------------------------------------------------------------
    // The item with this tag was chosen in pop-up 2, 6 or 30.
    void takeTag(BarcodeDrawerControl popUp, int tag);
    // A click on a check box (on turns off, off and mixed turn on) or a switch.
    void toggle(BarcodeDrawerControl checkBoxOrSwitch);
    // A stepper's new value.
    void takeValue(BarcodeDrawerControl stepper, double value);
    // Each keystroke in a field (the window shows the text already) and the
    // end of its editing. A width, adjustment or height that is not one finite
    // number changes nothing; at the end of editing the three are kept within
    // their steppers' ranges. A counter with a character other than a digit
    // beeps while typed and is not applied; at the end of editing it is.
    void controlTextDidChange(BarcodeDrawerControl field, std::string_view text);
    void controlTextDidEndEditing(BarcodeDrawerControl field, std::string_view text);
    // The sequence tab chosen (kCounterTab, kFileTab).
    void selectTab(int index);
    // The file button: the canvas asks for the data file.
    void press(BarcodeDrawerControl button);
    // The action of the control with this tag, on the states shown.
    void barcodeDidChange(int tag) override;
    // The data file chosen: the File tab and the path field show it, and the
    // numbering objects take both.
    void setDataFilePath(const std::string& path) override;

    // --- the records the controls describe ---------------------------------------------------
    // The barcode record: data, type, widths, height (1 inch while the height
    // is disabled), gap and prefix (1 while pop-up 6 is disabled), the six
    // options and the ISBN row.
    TBarInfo getDrawerBarInfo() const;
    // The sequence record; on the File tab its data are the pieces of the
    // file (read again, at most kSequenceDataFileMaxBytes).
    TSequence getDrawerSeqInfo() const;
    // The counter field holds decimal digits only (an empty one passes).
    bool validateSeqCounterValue() const;
    // The data field shows prefix + counter + suffix (the display only: a
    // numbered object draws its own values).
    void changeBarcodeDrawerDataString();
    // The type chosen in pop-up 2 (0 before any).
    int selectedType() const { return control(BarcodeDrawerControl::BarType).state; }

private:
    // A stepper's value and range; the value stays within the range.
    void setValue(BarcodeDrawerControl c, double value);
    void setRange(BarcodeDrawerControl c, double minimum, double maximum, double step);

    void reload();
    // The sequence controls from the object's numbering, all but the control
    // being edited (a field or its stepper).
    void showSequenceOf(const ColorRect& numbering, std::optional<BarcodeDrawerControl> editing);
    // The data field: the barcode's data, or its numbering run together
    // while it is counted.
    void showDataOf(const ColorBarcode& barcode);
    // After a write: the numbering of the first selected numbering object and
    // the first barcode's data, all but the control being edited.
    void showSelectedNumbering(std::optional<BarcodeDrawerControl> editing);
    // Every barcode control off but the symbology pop-up.
    void disableBarcodeControls();
    // For type T: label 15, pop-up 6's menu and pop-up 30; the flags.
    BarcodeDrawerFlags initBarcodeDrawerFlags(int type);
    void showHideBarcodeInfoItems(const BarcodeDrawerFlags& flags);
    void showHideSequenseInfoItems(bool on);
    // Steppers 13, 14 and 55 take their ranges, fields 3 and 4 are kept within them.
    void clampWidthFields();
    // The sequence record without the file's pieces.
    TSequence gatherSequence() const;
    // A field's number, or nothing when its text is not one finite number.
    std::optional<double> number(BarcodeDrawerControl field, std::string_view text) const;
    void showNumber(BarcodeDrawerControl field, double value);
    float barHeightInches() const;
    // Writes only these fields of the pane's records into the selection.
    void writeBar(std::uint32_t fields);
    void writeSequence(std::uint32_t fields);
    // The text dispatch of both text-field delegates.
    void fieldEdited(BarcodeDrawerControl field, std::string_view text, bool ended);
    void undoNotification();

    RectsView& _view;
    BarcodeDrawerPort* _port;
    ControlTable<BarcodeDrawerControl> _controls;
    // Pop-up 6's full menu while it shows the two ISBN prefixes.
    std::optional<std::vector<PaneMenuItem>> _savedAddOnMenu;
    bool _shown = false;
    UndoRedoObserver _undoRedo;
};
