#pragma once
// BarcodeInfo: the barcode panel. Its three pages edit the symbology, the
// data, the dimensions and the text and check options of the barcodes
// selected on the canvas, show the address-book content controls of the
// two-dimensional codes and the numbering controls of the selected objects.
//
// It holds no copy of the selection: it reads the canvas's own selection
// vector, handed over once by reference (setSelectedRects), each time the
// canvas asks it to reload (refresh). A setter edits the selected barcodes'
// records through applyBarcodeEdit, the barcode pane's path as well: each
// barcode records its undo, and the panel's edits join its action's step.
//
// It is toolkit-free and built like the object inspector: what every control
// shows is a ControlState in the panel's control table (ControlTable.h) that the window
// side reads after each change it is told of (BarcodeInfoPort::controlChanged)
// and shows without firing any action; the user's edits come back as plain
// calls (dataTextDidChange, controlTextDidChange, controlTextDidEndEditing,
// takeValue, toggle, takeTag, locationChanged). The getters and setters below
// are the controls' values and actions under their own names.
//
// The data text is applied once per burst of typing: the first edit schedules
// one apply through BarcodeInfoPort::runBeforeNextEvent, which the window runs
// before the next input event; the apply reads the text as it then is and
// writes it into the barcodes that were selected when the typing began.
//
// Undo: each user action is one undo step, left unnamed; an undo or redo
// reloads the barcode fields without applying anything.
//
// Where the members are defined:
//   BarcodeInfo.cpp        set-up, reloads, formatters and units, enabling,
//                          the user's edits and their dispatch, focus
//   BarcodeInfoFields.cpp  the getters and the setters
//   BarcodeInfoData.cpp    the data text and its apply, the symbology change,
//                          the typed and dropped data-file paths
//   BarcodeInfoAddressBook.cpp  the people table, its groups and search, and
//                          the content of two-dimensional codes made from a
//                          contact or a template
//   BarcodeInfoNumbering.cpp  the numbering setters and the first value shown
//                          in the barcodes
//
// The numbering page's previews, the data-file choice and the workbook
// settings are the numbering half (NumberingInfo, the NumberingPort), which
// shows its fields through this panel's controls.

#include "canvas/BarcodeEdit.h"
#include "canvas/RectsView.h"
#include "labelstock/MeasurementUnit.h"
#include "objects/PanelServices.h"
#include "panels/BarcodeInfoControls.h"
#include "panels/NumberFormatter.h"
#include "panels/NumberingPort.h"
#include "platform/NotificationCenter.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ColorBarcode;
class ColorRect;
class PeopleList;
struct TBarInfo;

// The window side of the barcode panel.
class BarcodeInfoPort {
public:
    virtual ~BarcodeInfoPort() = default;
    // Read the control's new state with BarcodeInfo::control and show it
    // without running its action.
    virtual void controlChanged(BarcodeInfoControl control) { (void)control; }
    // Runs the task once on the main loop before the next input event (a
    // high-priority idle callback). The default runs it at once.
    virtual void runBeforeNextEvent(std::function<void()> task) {
        if (task) task();
    }
};

class BarcodeInfo : public BarcodeInfoServices {
public:
    // The canvas must outlive the panel. Every control starts empty and
    // disabled, with its range and formatter; nothing is selected.
    explicit BarcodeInfo(RectsView& view);
    ~BarcodeInfo() override;
    BarcodeInfo(const BarcodeInfo&) = delete;
    BarcodeInfo& operator=(const BarcodeInfo&) = delete;

    // Null puts back the port that does nothing.
    void setPort(BarcodeInfoPort* port);
    void setNumberingPort(NumberingPort* port);
    // The address book's people (not owned; null: nobody), which the
    // address-book check box needs to be enabled. Fills the group pop-up with
    // "All" and the groups, and selects the first person when there is one.
    void setPeopleList(PeopleList* people);
    // The canvas's selection vector, held by reference (null: an empty
    // selection); later changes of it are seen at the next reload. Refreshes.
    void setSelectedRects(const std::vector<GraphicPtr>* selection);
    // Run each time the panel gives the keyboard back to the canvas, after the
    // focus moved: the refresh of merge data that activating the window
    // brings (the numbering work plugs it in).
    void setActivationRefresh(std::function<void()> refresh) { _activationRefresh = std::move(refresh); }
    // Adds a data file to the document's bookmarks, by its canonical path
    // (the documents work plugs it in): a dropped file, once taken.
    void setAddBookmark(std::function<void(const std::string& path)> add) { _addBookmark = std::move(add); }

    // --- what the controls show ----------------------------------------------------
    const BarcodeInfoControlState& control(BarcodeInfoControl c) const { return _controls[c]; }
    // The formatter of a length field (null for other controls).
    const NumberFormatter* formatter(BarcodeInfoControl field) const { return _controls.formatter(field); }
    // The items of a pop-up, in menu order: the symbologies (tag = type,
    // sorted by name), the option items, the QR levels, the content templates
    // (tag 0 to 9); the cells of the vCard mode (tag = index); empty for the
    // group pop-up, whose items are groupItems().
    using PopUpItem = ControlItem;
    static std::vector<PopUpItem> popUpItems(BarcodeInfoControl popUp);
    // The menu of the symbology pop-up.
    static std::vector<PopUpItem> barTypeMenu() { return popUpItems(BarcodeInfoControl::pbBarType); }
    // The rules' last answer (titles, grouping row, contact content).
    const BarcodeControlLayout& layout() const { return _layout; }

    // --- reloads and enabling --------------------------------------------------------
    // updateFormatters, enableControls, updateValues. An apply of typed data
    // still waiting runs first.
    void refresh() override;
    // enableBarcodeControls, then enableSerializeControls.
    void enableControls();
    // updateBarValues, the data preview (text file, else workbook), updateCounterValues.
    void updateValues();
    // The length formatters, bounds and steppers in the unit in effect.
    void updateFormatters();
    // Every barcode control from the selection, then enableBarcodeControls.
    void updateBarValues();
    void enableBarcodeControls();
    // The numbering controls enabled for the first numbering object; then the
    // canvas's record navigator.
    void enableSerializeControls() override;
    // The numbering fields from the first numbering object (exactly a plain
    // object or a barcode), or empty.
    void updateCounterValues() override;
    // The canvas takes the keyboard back; then the activation refresh runs.
    void makeRectViewKey() override;

    // Between inches or points and the unit in effect.
    float convertFromInches(float inches) const;
    float convertToInches(float value) const;
    float convertFromPoints(float points) const;
    float convertToPoints(float value) const;

    // --- what the user does ------------------------------------------------------------
    // The data text view's text changed by the user's typing (the view shows
    // it already). One apply is scheduled per burst.
    void dataTextDidChange(std::string text);
    // The text of a field changed (each keystroke): the text offset applies
    // every text its formatter accepts, the keyboard staying in the field;
    // the people search narrows the table (searchTextDidChange).
    void controlTextDidChange(BarcodeInfoControl field, std::string_view text);
    // Editing of a field ended (Enter, Tab, the focus leaving it) with this
    // text. A length field's text equal to what it showed applies nothing; a
    // text the formatter refuses is refused (false) and the field shows its
    // value again; the location field takes a typed data-file path.
    bool controlTextDidEndEditing(BarcodeInfoControl field, std::string_view text);
    // A stepper click or a slider's new position.
    void takeValue(BarcodeInfoControl stepperOrSlider, double value);
    // A click on a check box or the disclosure: on turns off; off and mixed turn on.
    void toggle(BarcodeInfoControl checkBox);
    // The item with this tag was chosen in a pop-up.
    void takeTag(BarcodeInfoControl popUp, int tag);
    // A cell of the vCard mode was chosen, or a row of the people table (−1: none).
    void takeIndex(BarcodeInfoControl segmentsOrTable, int index);
    // A file dropped on the location field, which now shows this path.
    void locationChanged(const std::string& path);
    // A click on the panel's background.
    void mouseDown();

    // The page on show, kept under the user default "BarcodeInfo".
    std::optional<BarcodeInfoPage> storedPage() const;
    void storePage(BarcodeInfoPage page);

    // --- getters: what each control shows (BarcodeInfoFields.cpp) --------------------
    // "First barcode": the first selected object that is a barcode. The common
    // states answer 1 when every selected barcode has the option, 0 when none
    // has (or there is no barcode), −1 as soon as two differ.
    std::string barData() const;     // the first barcode's data; "" when it is not UTF-8
    int barType() const;             // −1 without a barcode
    std::string barWidth() const;    // "%.4f" in the unit; "" without a barcode
    std::string barAdjust() const;
    std::string barHeight() const;   // "%.3f"
    int barGap() const;              // `chargap` (the gap pop-up's tag); 0 without a barcode
    int attachment() const;          // the pop-up's tag; 0 without a barcode
    int isbnPattern() const;
    int itfTextGroups() const;
    int checkSymb() const;
    int bearers() const;
    int fnc1() const;
    int hrt() const;
    int sysNumber() const;
    int checkChar() const;           // stops at the first Code 128 of a fixed code set
    int startEnd() const;
    float hrtOffset() const;         // in the unit; 0 without a barcode
    int useDims() const;             // 1 when the last selected barcode is not resizable
    int labelAlignment() const;
    int errorLevel() const;          // the level QR symbols are drawn with now
    int errorPdf417Level() const;    // 0 to 8
    int useAddressData() const;
    int usevCardData() const;        // the vCard cell: 0 full card, 1 values only
    int useTemplate() const;
    // The numbering getters, for the first numbering object.
    int serialize() const;
    std::string prefix() const;
    std::string counter() const;
    std::string postamble() const;
    std::string increment() const;
    std::string repeatTimes() const;
    std::string repeatFromFile() const;
    int textOnly() const;
    std::string location() const;
    int sequenceMode() const;

    // --- setters: the controls' actions (BarcodeInfoFields.cpp, BarcodeInfoData.cpp) --
    // The data field shows this text, applying nothing (the address-book
    // controls fill it, then call processEdit).
    void setBarDataText(const std::string& text);
    // The data text applied at once to the selected barcodes (the address-book
    // controls call it after setting the text), cancelling an apply that waits;
    // stored as the data of new barcodes; the document is marked changed.
    void processEdit();
    // The text into every selected barcode that does not take its values from
    // a data file; an empty text changes nothing.
    void setBarData(const std::string& text);
    void setBarType(int type);
    void setBarWidth(BarcodeInfoControl sender, double value);
    void setBarAdjust(BarcodeInfoControl sender, double value);
    void setBarHeight(BarcodeInfoControl sender, double value);
    void setBarGap(int chargap);
    void setCheckSymb(int state);
    void setBearers(int state);
    void setFnc1();
    void setISBNPattern(int row);
    void setItfTextGroups(int grouping);
    void setAttachment(int tag);
    void setHRT(int state);
    void setSysNumber(int state);
    void setCheckChar(int state);
    void setStartEnd(int state);
    // `moveFocus` false while the user types in the field.
    void setHrtOffset(BarcodeInfoControl sender, double value, bool moveFocus = true);
    void setUseDims(int state);
    void setLabelAlignment(int tag);
    void setErrorLevel(int level);
    void setPdf417ErrorLevel(int level);
    void discloseBarData(int state);

    // --- numbering setters (BarcodeInfoNumbering.cpp) ------------------------------------
    // Each setting goes into every numbering object (the selected objects that
    // are exactly a plain object or a barcode): a copy of its numbering record,
    // changed and handed back, one undo step for the action. Then the
    // follow-ups: the first value into the selected barcodes, a redraw, the
    // changed mark, the counter preview. A stepper's action sets its field's
    // text and gives the keyboard back to the canvas; a field's sets the stepper.
    void setSerialize(int state);
    void setPrefix(const std::string& text);
    void setCounter(BarcodeInfoControl sender, const std::string& text);
    void setPostamble(const std::string& text);
    void setIncrement(BarcodeInfoControl sender, const std::string& text);
    void setRepeatTimes(BarcodeInfoControl sender, std::int64_t count);
    void setRepeatFromFile(BarcodeInfoControl sender, std::int64_t count);
    // Every selected barcode, numbering object or not.
    void setTextOnly(int state);
    // The numbering mode's tab: 1 the data file ("File"), 0 the counter.
    void selectSequenceMode(int index);
    // The prefix, counter and suffix fields joined, as the data of every
    // selected barcode: at most the 4095 bytes a barcode holds, cut on a
    // character boundary; lbCounterNote says when it was cut.
    void changeBarcodeDrawerDataString();
    // The numbering fields as one record (the counter preview reads it).
    Sequence counterFields() const;

    // --- address-book content (BarcodeInfoAddressBook.cpp) ------------------------------
    // Two-dimensional codes that carry content take a text made from the
    // person selected in the people table by the chosen template (a link,
    // mail, a message, a call, a contact card). The text goes into the data
    // field and is applied as typed data is (processEdit).
    //
    // Each barcode keeps the data typed before the content replaced it:
    // switching the address book on saves every barcode's own data, switching
    // it off gives every barcode its own data back, each in one undo step with
    // the flags, the template and the vCard mode. Content longer than a
    // barcode holds is refused with an alert naming its size, and the action
    // changes nothing.

    // The most a barcode's data holds, in bytes.
    static constexpr std::size_t kMaxContentBytes = 4095;

    // The group pop-up: "All" (tag 0), then each named group (tags 1, 2, ...).
    std::vector<PopUpItem> groupItems() const;
    // The people table: its number of rows and the name a row shows ("" while
    // the table is hidden, or for a row that does not exist).
    int numberOfRows() const;
    std::string objectValue(int row) const;
    // Shown in place of the people while the address book lists nobody: where
    // to put vCard files. "" while it lists someone.
    std::string peoplePlaceholder() const;

    // The address-book check box (1 on, 0 off).
    void setUseAddressBookData(int state);
    // The vCard mode (0 full card, 1 values only), for the selected person;
    // also sent when the table's selection changes while the box is on.
    void setAddressBookDataMode(int cell);
    // The content template (0 to 9): new barcodes take it too.
    void setQRCodeTemplate(int tag);
    // The group pop-up's item, by tag: the people are read again, no row
    // stays selected. The group already chosen may be chosen again.
    void groupChanged(int tag);
    // The page came into sight or the window became active: when the contacts
    // folder changed since it was read, the controls follow it. A book that
    // went from nobody to somebody (or back) starts over as at start-up;
    // otherwise the group pop-up lists the groups there now and keeps the
    // chosen one by its name (one that is gone gives "All"), and the people
    // listed stay until a group is chosen. True when the folder changed.
    bool followContactsFolder();
    // The search field's text: the table lists the people whose name contains it.
    void searchTextDidChange(std::string text);
    // The table's selected row (−1: none).
    void tableViewSelectionDidChange(int row);

private:
    // The numbering half shows its previews and the location through the
    // controls, and acts inside the panel's action span.
    friend class NumberingInfo;

    // The note under the counter fields, from what they hold now.
    void showCounterNote();
    // The numbering objects, in selection order.
    std::vector<ColorRect*> numberingObjects() const;

    // The span of one user action: one undo group, and reloads the canvas asks
    // for meanwhile wait until it is over and run once.
    class ActionScope {
    public:
        explicit ActionScope(BarcodeInfo& info);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        BarcodeInfo& _info;
    };
    // A data apply waiting for the main loop: the barcodes selected when the
    // typing began.
    struct PendingApply {
        std::vector<std::weak_ptr<ColorRect>> targets;
    };

    // The settings new barcodes take their data from ("BarcodeDataString").
    static void storeDefaultData(const std::string& text);
    // A barcode numbered from a data file keeps the data its file gives it.
    static bool takesDataFromFile(const ColorBarcode& barcode);
    // The content of a template for the selected person, and whether it fits
    // a barcode (an alert says why not).
    std::string templateContent(int tag, int vCardMode) const;
    bool contentFits(const std::string& content);

    const std::vector<GraphicPtr>& selection() const;
    // The selected barcodes, in selection order.
    std::vector<ColorBarcode*> selectedBarcodes() const;
    ColorBarcode* firstBarcode() const;
    // The first selected object that is exactly a plain object or a barcode.
    ColorRect* firstNumberingObject() const;
    bool hasBarcode() const { return firstBarcode() != nullptr; }
    UnitKind unit() const;
    // The common state of a flag over the selected barcodes.
    int commonFlag(bool (*on)(const TBarInfo&), bool stopAtFixedCode128 = false) const;

    // The edit into the selected barcodes that take it, inside the undo group
    // of the action under way (applyBarcodeEdit).
    void editBarcodes(const std::function<bool(TBarInfo&)>& edit, const BarcodeEditRules& rules = {});
    // An option's setter: the edit as one action, then the redraw, the
    // changed mark, the reload, and the keyboard back to the canvas.
    void setOption(const std::function<bool(TBarInfo&)>& edit, const BarcodeEditRules& rules = {});
    // A check-box setter over every selected barcode.
    void setFlag(std::uint8_t TBarInfo::*field, int state);

    // The data apply itself, over these barcodes.
    void applyData(const std::vector<ColorBarcode*>& barcodes, const std::string& text);
    void runPendingApply();
    void cancelPendingApply() { _pendingApply.reset(); }
    void flushPendingApply();
    void undoNotification();
    // The data-file paths of the location field.
    void typedLocation(const std::string& path);

    // A control's enabled and hidden flags, as the rules gave them.
    void setFlags(const BarcodeControlFlag& flag);

    // The end of a user's action: redraw, changed mark and focus as each setter asks.
    void redrawAll();
    void changed();

    RectsView& _view;
    BarcodeInfoPort* _port;
    NumberingPort* _numbering;
    PeopleList* _people = nullptr;
    const std::vector<GraphicPtr>* _selectedRects = nullptr;
    ControlTable<BarcodeInfoControl, BarcodeInfoControlState> _controls;
    BarcodeControlLayout _layout;
    std::function<void()> _activationRefresh;
    std::function<void(const std::string&)> _addBookmark;
    std::shared_ptr<PendingApply> _pendingApply;
    // Answers of dialogs that come after the panel is gone are dropped.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    UndoRedoObserver _undoRedo;
    int _actionDepth = 0;
    bool _refreshPending = false;
};
