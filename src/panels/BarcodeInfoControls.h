#pragma once
// The barcode panel's controls as the toolkit side sees them: every control is
// named by its outlet (pbBarType, tvBarWidth, spBarWidth, btnHRT, ...), has a
// kind, lives on one of the panel's three pages and carries a caption. What a
// control shows at any moment (text, value, state, range, title, enabled,
// hidden) is a BarcodeInfoControlState that BarcodeInfo keeps in its control table; which controls
// are shown and enabled for a symbology is the pure function
// enableBarcodeControls at the end of this file.
//
// A field and the stepper beside it (tvBarWidth and spBarWidth) make one spin
// button on screen: the field gives its text, the stepper its range, step and
// value. A pop-up's state is the tag of its selected item; a tag that no item
// carries selects none.

#include "panels/ControlTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class BarcodeInfoControl : int {
    // Barcode page: symbology, data and address-book content
    pbBarType, tvBarData, discloseData,
    btnABdata, mxABDataMode, pbQRCodeTemplate, abGroups, abSearchField, scrolltable, abtable,
    // Symbol page: dimensions, size mode, options, correction levels
    lblWidth, tvBarWidth, spBarWidth,
    lblWidthAdj, tvBarAdjust, spBarAdjust,
    lblHeight, tvBarHeight, spBarHeight,
    useDimentions,
    lblCharGap, pbBarGap, lblAttach, pbAttach, pbISBNPattern, lblGrouping, itf14Pattern,
    btnHRT, btnSysNumber, btnCheckChar, btnStartEnd, btnCheckSymb, btnBearers, btnF1,
    tvHrtOffset, spHrtOffset,
    errLevel, slPdf417Level, tfCorrection,
    // Numbering page
    btnSerialize, sequenceMode,
    tvPrefix, tvCounter, spCounter, tvPostfix, tvIncrement, spIncrement,
    tvRepeatTimes, spRepeatTimes, tvRepeatFromFile, spRepeatFromFile,
    tvLocation, btnBrowse, btnShowTextOnly, lbLabelAlignment, pbLabelAlignment,
    tabCounterSample, tabExcelData,
    // A line under the counter fields: why the barcodes show less of the value
    lbCounterNote,
    count
};

inline constexpr std::size_t kBarcodeInfoControlCount = static_cast<std::size_t>(BarcodeInfoControl::count);

inline constexpr std::size_t controlIndex(BarcodeInfoControl c) { return static_cast<std::size_t>(c); }

enum class BarcodeControlKind : std::uint8_t {
    Field,       // text typed and shown through a NumberFormatter (or plain text)
    Stepper,     // the arrows beside a field
    Slider,
    CheckBox,    // states 1 on, 0 off, −1 mixed
    Disclosure,  // a triangle: 1 open, 0 closed
    PopUp,       // one item selected by tag
    Segments,    // one cell selected by index
    Tabs,        // one tab selected by index
    TextView,    // several lines of free text
    SearchField,
    Table,
    Label,       // a caption that is shown and hidden with its control
    Button,
};

// The panel's pages, by tag: they follow the inspector's five in the side
// panel, so that a first launch opens the first of them.
enum class BarcodeInfoPage : int { Barcode = 6, Symbol = 7, Numbering = 8 };

inline constexpr std::array<BarcodeInfoPage, 3> kBarcodeInfoPages = {
    BarcodeInfoPage::Barcode, BarcodeInfoPage::Symbol, BarcodeInfoPage::Numbering};

struct BarcodeInfoControlInfo {
    BarcodeInfoControl control;
    BarcodeControlKind kind;
    BarcodeInfoPage page;
    // The English caption (a key of the string tables); empty for a control
    // whose label is a control of its own or that sits beside a captioned field.
    const char* caption;
    // The field a stepper moves with; the control itself otherwise.
    BarcodeInfoControl field;
};

const BarcodeInfoControlInfo& controlInfo(BarcodeInfoControl c);
// The translated caption of a control ("" for none).
std::string controlCaption(BarcodeInfoControl c);
// The controls of a page, in their order on it.
std::vector<BarcodeInfoControl> controlsOnPage(BarcodeInfoPage page);
// The page's English title (a string-table key) and the identifier stored
// under the user default "BarcodeInfo" while it is the page on show.
const char* pageTitle(BarcodeInfoPage page);
const char* pageIdentifier(BarcodeInfoPage page);
std::optional<BarcodeInfoPage> barcodePageWithIdentifier(std::string_view identifier);

// What a control shows, and where the grouping pop-up and its label sit:
// on the row of this check box (btnSysNumber or btnCheckChar); count: on a
// row of their own.
struct BarcodeInfoControlState : ControlState {
    BarcodeInfoControl row = BarcodeInfoControl::count;
    friend bool operator==(const BarcodeInfoControlState&, const BarcodeInfoControlState&) = default;
};

// --- which controls a symbology offers ----------------------------------------------

// What the enabling rules read: the gating type and the states this pass of
// the panel has just shown.
struct BarcodeControlFacts {
    int type = 0;              // T: the first selected barcode's type, 0 without one
    bool hasPeople = false;    // the address book lists at least one person
    int checkSymb = 0;         // every selected barcode computes a check symbol (1), else 0 or −1
    int templateTag = 0;       // the tag the template pop-up selects
    int discloseData = 0;      // the states shown
    int addressBook = 0;
    int useDimensions = 0;
    int hrt = 0;
};

struct BarcodeControlFlag {
    BarcodeInfoControl control;
    bool enabled;
    bool hidden;
    friend bool operator==(const BarcodeControlFlag&, const BarcodeControlFlag&) = default;
};

struct BarcodeControlLayout {
    // Every control of the barcode and symbol pages the rules decide, once.
    std::vector<BarcodeControlFlag> flags;
    // The disclosure's state after the pass: kept for the content types, closed otherwise.
    int discloseData = 0;
    // English keys of the two check boxes whose titles follow the symbology.
    const char* sysNumberTitle = "System Number";
    const char* checkCharTitle = "Check Char";
    // The check box whose row the grouping pop-up and its label take.
    BarcodeInfoControl groupingRow = BarcodeInfoControl::btnSysNumber;
    // The panel shows the people table, the group pop-up and the search field.
    bool contactContentShown = false;

    // The flag of one control (a control the rules leave alone: enabled, shown).
    BarcodeControlFlag flag(BarcodeInfoControl c) const;
};

BarcodeControlLayout enableBarcodeControls(const BarcodeControlFacts& facts);

// --- the numbering page ---------------------------------------------------------------

// What the numbering page's rules read.
struct NumberingFacts {
    bool numberingObject = false;  // a selected barcode or plain object exists
    bool textObject = false;       // the first such object is a plain object
    bool matrixLike = false;       // it is a two-dimensional barcode (the Matrix family)
    bool fileValues = false;       // it takes values from a data file
    int serialize = 0;             // the states shown
    int sequenceMode = 0;          // the tab shown: 1 the data-file tab
    bool locationEmpty = true;
};

std::vector<BarcodeControlFlag> enableSerializeFlags(const NumberingFacts& facts);
