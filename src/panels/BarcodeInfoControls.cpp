#include "panels/BarcodeInfoControls.h"

#include "localisation/Language.h"
#include "platform/Bundle.h"

#include <algorithm>
#include <cstring>

namespace {

using C = BarcodeInfoControl;
using K = BarcodeControlKind;
using P = BarcodeInfoPage;

// One row per control, in the order of the enumeration.
// control, kind, page, caption, the field it moves with
constexpr std::array<BarcodeInfoControlInfo, kBarcodeInfoControlCount> kControls = {{
    {C::pbBarType, K::PopUp, P::Barcode, "Symbology:", C::pbBarType},
    {C::tvBarData, K::TextView, P::Barcode, "Data:", C::tvBarData},
    {C::discloseData, K::Disclosure, P::Barcode, "Larger Data Field", C::discloseData},
    {C::btnABdata, K::CheckBox, P::Barcode, "Use Address Book", C::btnABdata},
    {C::mxABDataMode, K::Segments, P::Barcode, "vCard Content:", C::mxABDataMode},
    {C::pbQRCodeTemplate, K::PopUp, P::Barcode, "Content Template:", C::pbQRCodeTemplate},
    {C::abGroups, K::PopUp, P::Barcode, "Group:", C::abGroups},
    {C::abSearchField, K::SearchField, P::Barcode, "", C::abSearchField},
    {C::scrolltable, K::Table, P::Barcode, "", C::scrolltable},
    {C::abtable, K::Table, P::Barcode, "", C::abtable},

    {C::lblWidth, K::Label, P::Symbol, "Bar Width:", C::lblWidth},
    {C::tvBarWidth, K::Field, P::Symbol, "", C::tvBarWidth},
    {C::spBarWidth, K::Stepper, P::Symbol, "", C::tvBarWidth},
    {C::lblWidthAdj, K::Label, P::Symbol, "Width Adjustment:", C::lblWidthAdj},
    {C::tvBarAdjust, K::Field, P::Symbol, "", C::tvBarAdjust},
    {C::spBarAdjust, K::Stepper, P::Symbol, "", C::tvBarAdjust},
    {C::lblHeight, K::Label, P::Symbol, "Bar Height:", C::lblHeight},
    {C::tvBarHeight, K::Field, P::Symbol, "", C::tvBarHeight},
    {C::spBarHeight, K::Stepper, P::Symbol, "", C::tvBarHeight},
    {C::useDimentions, K::CheckBox, P::Symbol, "Use Dimensions", C::useDimentions},
    // These two captions come from the bundle's default table (controlCaption).
    {C::lblCharGap, K::Label, P::Symbol, "Char Gap:", C::lblCharGap},
    {C::pbBarGap, K::PopUp, P::Symbol, "", C::pbBarGap},
    {C::lblAttach, K::Label, P::Symbol, "Attachment:", C::lblAttach},
    {C::pbAttach, K::PopUp, P::Symbol, "", C::pbAttach},
    {C::pbISBNPattern, K::PopUp, P::Symbol, "Hyphenation:", C::pbISBNPattern},
    {C::lblGrouping, K::Label, P::Symbol, "Grouping:", C::lblGrouping},
    {C::itf14Pattern, K::PopUp, P::Symbol, "", C::itf14Pattern},
    {C::btnHRT, K::CheckBox, P::Symbol, "Human Readable Text", C::btnHRT},
    {C::btnSysNumber, K::CheckBox, P::Symbol, "System Number", C::btnSysNumber},
    {C::btnCheckChar, K::CheckBox, P::Symbol, "Check Char", C::btnCheckChar},
    {C::btnStartEnd, K::CheckBox, P::Symbol, "Start/Stop Characters", C::btnStartEnd},
    {C::btnCheckSymb, K::CheckBox, P::Symbol, "Check Symbol", C::btnCheckSymb},
    {C::btnBearers, K::CheckBox, P::Symbol, "Bearer Bars", C::btnBearers},
    {C::btnF1, K::CheckBox, P::Symbol, "FNC1", C::btnF1},
    {C::tvHrtOffset, K::Field, P::Symbol, "Text Offset:", C::tvHrtOffset},
    {C::spHrtOffset, K::Stepper, P::Symbol, "", C::tvHrtOffset},
    {C::errLevel, K::PopUp, P::Symbol, "QR Correction Level:", C::errLevel},
    {C::slPdf417Level, K::Slider, P::Symbol, "", C::slPdf417Level},
    {C::tfCorrection, K::Label, P::Symbol, "PDF417 Correction Level:", C::tfCorrection},

    {C::btnSerialize, K::CheckBox, P::Numbering, "Numbering", C::btnSerialize},
    {C::sequenceMode, K::Tabs, P::Numbering, "", C::sequenceMode},
    {C::tvPrefix, K::Field, P::Numbering, "Prefix:", C::tvPrefix},
    {C::tvCounter, K::Field, P::Numbering, "Counter:", C::tvCounter},
    {C::spCounter, K::Stepper, P::Numbering, "", C::tvCounter},
    {C::tvPostfix, K::Field, P::Numbering, "Suffix:", C::tvPostfix},
    {C::tvIncrement, K::Field, P::Numbering, "Increment:", C::tvIncrement},
    {C::spIncrement, K::Stepper, P::Numbering, "", C::tvIncrement},
    {C::tvRepeatTimes, K::Field, P::Numbering, "Repeat:", C::tvRepeatTimes},
    {C::spRepeatTimes, K::Stepper, P::Numbering, "", C::tvRepeatTimes},
    {C::tvRepeatFromFile, K::Field, P::Numbering, "Repeat Each Record:", C::tvRepeatFromFile},
    {C::spRepeatFromFile, K::Stepper, P::Numbering, "", C::tvRepeatFromFile},
    {C::tvLocation, K::Field, P::Numbering, "Data File:", C::tvLocation},
    {C::btnBrowse, K::Button, P::Numbering, "Browse...", C::btnBrowse},
    {C::btnShowTextOnly, K::CheckBox, P::Numbering, "Text Only", C::btnShowTextOnly},
    {C::lbLabelAlignment, K::Label, P::Numbering, "Label Alignment:", C::lbLabelAlignment},
    {C::pbLabelAlignment, K::PopUp, P::Numbering, "", C::pbLabelAlignment},
    {C::tabCounterSample, K::Table, P::Numbering, "", C::tabCounterSample},
    {C::tabExcelData, K::Table, P::Numbering, "", C::tabExcelData},
    {C::lbCounterNote, K::Label, P::Numbering, "", C::lbCounterNote},
}};

constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (controlIndex(kControls[i].control) != i) return false;
    return true;
}
static_assert(rowsFollowTheEnumeration(), "one row per control, in the order of BarcodeInfoControl");

struct PageRow {
    BarcodeInfoPage page;
    const char* title;
    const char* identifier;
};
// page, English title, identifier kept under the user default "BarcodeInfo"
constexpr std::array<PageRow, 3> kPages = {{
    {P::Barcode, "Barcode", "Barcode"},
    {P::Symbol, "Symbol", "Symbol"},
    {P::Numbering, "Numbering", "Numbering"},
}};

const PageRow& pageRow(BarcodeInfoPage page) {
    for (const PageRow& row : kPages)
        if (row.page == page) return row;
    return kPages.front();
}

// --- type sets ------------------------------------------------------------------------

template <std::size_t N>
constexpr bool among(const int (&set)[N], int type) {
    return std::find(std::begin(set), std::end(set), type) != std::end(set);
}

constexpr int kMatrixTypes[] = {22, 25, 29, 43, 45};
constexpr int kContentTypes[] = {22, 25, 45, 48, 50};
constexpr int kGapTypes[] = {7, 39, 40, 46, 52};
constexpr int kISBNTypes[] = {13, 21, 28, 44};
constexpr int kTrailingCharTypes[] = {11, 13, 14, 21, 28, 44};
constexpr int kGroupingTypes[] = {16, 42, 49};
constexpr int kAttachmentTypes[] = {13, 21, 44};
// The types with no bearer bars to offer: the EAN family's bookland codes,
// Code 128 C and the two-dimensional symbols.
constexpr int kNoBearerTypes[] = {13, 21, 22, 27, 28, 29, 43, 44, 45, 48};
// Bar heights the symbol decides itself (stacked DataBar, PDF417, DataBar Truncated).
constexpr int kOwnHeightTypes[] = {33, 43, 51};
// The check character can be shown whether or not a check symbol is computed.
constexpr int kCheckCharAlwaysTypes[] = {9, 10, 32, 33, 34, 35};
// The check character can be shown only while the check symbol is computed.
constexpr int kCheckCharWithSymbolTypes[] = {6, 15, 17, 18, 19, 47, 58, 59, 60, 61, 62, 63};
// Postal codes without dimensions that still print a text line.
constexpr int kTextOnlyPostalTypes[] = {38, 56, 57};

}  // namespace

bool isMatrixBarType(int type) { return among(kMatrixTypes, type); }
bool isContentBarType(int type) { return among(kContentTypes, type); }
bool isGapBarType(int type) { return among(kGapTypes, type); }
bool isISBNBarType(int type) { return among(kISBNTypes, type); }
bool isTrailingCharBarType(int type) { return among(kTrailingCharTypes, type); }
bool isGroupingBarType(int type) { return among(kGroupingTypes, type); }
bool isAttachmentBarType(int type) { return among(kAttachmentTypes, type); }

bool isDimensionBarType(int type) {
    return (type >= 6 && type <= 19) || type == 21 || type == 26 || type == 27 || type == 28 ||
           (type >= 30 && type <= 37) || (type >= 39 && type <= 44) || type == 46 || type == 47 || type == 49 ||
           type == 51 || type == 52 || type == 54 || type == 55 || (type >= 58 && type <= 63);
}

bool isCheckSymbolBarType(int type) {
    return type == 6 || type == 7 || type == 15 || type == 17 || type == 18 || type == 19 || type == 39 ||
           type == 40 || type == 47 || (type >= 58 && type <= 63);
}

const BarcodeInfoControlInfo& controlInfo(BarcodeInfoControl c) { return kControls.at(controlIndex(c)); }

std::string controlCaption(BarcodeInfoControl c) {
    const char* caption = controlInfo(c).caption;
    if (!*caption) return {};
    if (c == C::lblCharGap || c == C::lblAttach) return Bundle::main().localizedString(caption);
    return localizedText(caption);
}

std::vector<BarcodeInfoControl> controlsOnPage(BarcodeInfoPage page) {
    std::vector<BarcodeInfoControl> controls;
    for (const BarcodeInfoControlInfo& row : kControls)
        if (row.page == page) controls.push_back(row.control);
    return controls;
}

const char* pageTitle(BarcodeInfoPage page) { return pageRow(page).title; }
const char* pageIdentifier(BarcodeInfoPage page) { return pageRow(page).identifier; }

std::optional<BarcodeInfoPage> barcodePageWithIdentifier(std::string_view identifier) {
    for (const PageRow& row : kPages)
        if (identifier == row.identifier) return row.page;
    return std::nullopt;
}

BarcodeControlFlag BarcodeControlLayout::flag(BarcodeInfoControl c) const {
    for (const BarcodeControlFlag& f : flags)
        if (f.control == c) return f;
    return {c, true, false};
}

BarcodeControlLayout enableBarcodeControls(const BarcodeControlFacts& f) {
    const int T = f.type;
    const bool matrix = isMatrixBarType(T);
    const bool content = isContentBarType(T);
    const bool dimension = isDimensionBarType(T);
    const bool isbn = isISBNBarType(T);
    const bool gap = isGapBarType(T);
    const bool grouping = isGroupingBarType(T);
    const bool addressBookOn = f.addressBook == 1;
    const bool useDims = f.useDimensions == 1;
    const bool contactContent =
        matrix && addressBookOn && (f.templateTag == 5 || f.templateTag == 8 || f.templateTag == 9);

    BarcodeControlLayout layout;
    layout.contactContentShown = contactContent;
    // Only the content types can carry a text long enough to need the larger field.
    layout.discloseData = content ? f.discloseData : 0;
    const bool disclosed = layout.discloseData == 1;

    auto& out = layout.flags;
    auto set = [&](BarcodeInfoControl c, bool enabled, bool hidden) { out.push_back({c, enabled, hidden}); };

    set(C::discloseData, content, !content);
    set(C::scrolltable, true, !matrix || disclosed);
    set(C::abSearchField, contactContent, !matrix || disclosed);
    set(C::abGroups, contactContent, !matrix);
    set(C::btnABdata, content && f.hasPeople, !matrix);
    set(C::lblWidth, true, matrix);
    set(C::useDimentions, dimension, matrix);
    set(C::lblWidthAdj, true, matrix);
    set(C::mxABDataMode, matrix && addressBookOn && f.templateTag == 5, !matrix);
    set(C::errLevel, T == 25 || T == 50, !content);
    set(C::pbQRCodeTemplate, content && addressBookOn, !matrix);
    set(C::tvBarData, T == 1 || T > 5, false);
    set(C::pbBarType, T > 0, false);
    set(C::abtable, true, !contactContent);

    const bool widthEnabled = dimension && useDims;
    const bool adjustEnabled = dimension;
    const bool heightEnabled = dimension && !among(kOwnHeightTypes, T) && useDims;
    set(C::tvBarWidth, widthEnabled, matrix);
    set(C::tvBarAdjust, adjustEnabled, matrix);
    set(C::tvBarHeight, heightEnabled, matrix);
    set(C::pbBarGap, gap, isbn);
    set(C::lblCharGap, true, isbn);
    set(C::pbAttach, isbn, !isAttachmentBarType(T));
    set(C::lblAttach, true, !isbn);
    set(C::spBarWidth, widthEnabled && useDims, matrix);
    set(C::spBarAdjust, adjustEnabled, matrix);
    set(C::spBarHeight, heightEnabled && useDims && T != 43, matrix);
    set(C::lblHeight, true, matrix);

    const bool hrtCapable = dimension || among(kTextOnlyPostalTypes, T);
    set(C::btnHRT, hrtCapable, false);
    set(C::btnSysNumber, T == 9 || T == 10 || T == 42, gap || T == 16 || T == 49);
    layout.sysNumberTitle = T == 42 ? "Application Identifier" : "System Number";

    const bool checkChar = among(kCheckCharAlwaysTypes, T) ||
                           (among(kCheckCharWithSymbolTypes, T) && f.checkSymb == 1) || isTrailingCharBarType(T);
    set(C::btnCheckChar, checkChar, T == 42);
    layout.checkCharTitle = isTrailingCharBarType(T) ? "Trail Char" : "Check Char";

    set(C::btnStartEnd, T == 7 || T == 39 || T == 40, !gap);
    set(C::itf14Pattern, grouping, !grouping);
    set(C::lblGrouping, true, !grouping);
    layout.groupingRow = T == 42 ? C::btnCheckChar : C::btnSysNumber;
    set(C::btnCheckSymb, isCheckSymbolBarType(T), false);
    set(C::btnBearers, T == 6 || T == 47, among(kNoBearerTypes, T));
    set(C::pbISBNPattern, isbn, !isbn);
    set(C::btnF1, T == 27, T != 27);

    const bool offsetEnabled = hrtCapable && f.hrt == 1;
    set(C::tvHrtOffset, offsetEnabled, false);
    set(C::spHrtOffset, offsetEnabled, false);
    set(C::slPdf417Level, T == 43, T != 43);
    set(C::tfCorrection, true, T != 43);
    return layout;
}

std::vector<BarcodeControlFlag> enableSerializeFlags(const NumberingFacts& f) {
    std::vector<BarcodeControlFlag> out;
    const bool on = f.numberingObject && f.serialize == 1;
    out.push_back({C::btnSerialize, f.numberingObject, false});
    for (BarcodeInfoControl c : {C::tvPrefix, C::tvCounter, C::tvPostfix, C::tvIncrement, C::tvRepeatTimes,
                                 C::spCounter, C::spIncrement, C::spRepeatTimes, C::tvLocation, C::btnBrowse,
                                 C::sequenceMode})
        out.push_back({c, on, false});
    out.push_back({C::spRepeatFromFile, on && f.fileValues, false});
    out.push_back({C::tvRepeatFromFile, on && f.fileValues, false});
    out.push_back({C::btnShowTextOnly, on && !f.matrixLike, true});
    // Aligning a data file's records on the labels concerns a barcode whose
    // values come from a file.
    const bool alignmentShown = f.numberingObject && !f.textObject;
    out.push_back({C::pbLabelAlignment,
                   on && !f.matrixLike && f.sequenceMode == 1 && !f.locationEmpty, !alignmentShown});
    out.push_back({C::lbLabelAlignment, true, !alignmentShown});
    return out;
}
