/*
 * Describes the barcode panel's controls and pages in fixed tables and works out which controls a
 * symbology leaves enabled or hidden. The lookups read those tables by control, page or
 * identifier, and the caption lookup adds translation. The two enabling functions are separate
 * from them: each takes a struct of plain facts and returns a list of flags, touching no control
 * itself, so the caller gathers the facts first and applies the flags afterwards. Nothing here
 * keeps state between calls.
 */
#include "panels/BarcodeInfoControls.h"

#include "barcodeengine/BarcodeTypes.h"
#include "localisation/Language.h"
#include "platform/Bundle.h"

#include <algorithm>
#include <cstring>

namespace {

using C = BarcodeInfoControl;
using K = BarcodeControlKind;
using P = BarcodeInfoPage;
namespace A = BarAbility;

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

// The lookup by control indexes the table with the enumeration value, so a row out of place would
// hand out another control's kind, page and caption. The check runs while compiling. A forgotten
// row is caught too: the array then ends in a zero-filled entry whose control is pbBarType, which
// matches index 0 only.
constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (controlIndex(kControls[i].control) != i) return false;
    return true;
}
static_assert(rowsFollowTheEnumeration(), "one row per control, in the order of BarcodeInfoControl");

// Title and identifier are separate although their texts are equal: the title is a key for
// translation, while the identifier is matched against a stored value. Changing an identifier
// would make pages stored under the old one unrecognised.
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

// A value outside the three pages, such as one cast from another integer, gets the Barcode row, so
// the returned reference is valid for any argument.
const PageRow& pageRow(BarcodeInfoPage page) {
    for (const PageRow& row : kPages)
        if (row.page == page) return row;
    return kPages.front();
}

}  // namespace

// The count enumerator is no control: its index equals the table's size, and at() throws
// std::out_of_range for it. The reference points into a constant table and stays valid for the
// whole run.
const BarcodeInfoControlInfo& controlInfo(BarcodeInfoControl c) { return kControls.at(controlIndex(c)); }

std::string controlCaption(BarcodeInfoControl c) {
    const char* caption = controlInfo(c).caption;
    // An empty caption returns before any translation, so the empty string is never looked up as a
    // key.
    if (!*caption) return {};
    if (c == C::lblCharGap || c == C::lblAttach) return Bundle::main().localizedString(caption);
    return localizedText(caption);
}

// The result follows the table's order, which is the enumeration's. Labels and steppers are
// entries of their own: the Symbol page begins with lblWidth, tvBarWidth, spBarWidth.
std::vector<BarcodeInfoControl> controlsOnPage(BarcodeInfoPage page) {
    std::vector<BarcodeInfoControl> controls;
    for (const BarcodeInfoControlInfo& row : kControls)
        if (row.page == page) controls.push_back(row.control);
    return controls;
}

const char* pageTitle(BarcodeInfoPage page) { return pageRow(page).title; }
const char* pageIdentifier(BarcodeInfoPage page) { return pageRow(page).identifier; }

// The match is exact, including case: "Symbol" gives the page, "symbol" gives nothing. Unlike
// pageRow there is no fallback, so the caller can tell an unknown identifier from the Barcode
// page.
std::optional<BarcodeInfoPage> barcodePageWithIdentifier(std::string_view identifier) {
    for (const PageRow& row : kPages)
        if (identifier == row.identifier) return row.page;
    return std::nullopt;
}

// Returns a copy of the first entry for the control. Numbering controls, for example, are not in
// this list and come back as enabled and shown.
BarcodeControlFlag BarcodeControlLayout::flag(BarcodeInfoControl c) const {
    for (const BarcodeControlFlag& f : flags)
        if (f.control == c) return f;
    return {c, true, false};
}

// The rules combine the type's abilities with the states in the facts. Check-box states are
// compared with 1, so a mixed state (−1) counts as off. Without a selected barcode the type is 0,
// which disables the symbology pop-up but leaves it visible.
BarcodeControlLayout enableBarcodeControls(const BarcodeControlFacts& f) {
    const int T = f.type;
    const bool matrix = barTypeHas(T, A::MatrixFields);
    const bool content = barTypeHas(T, A::Content);
    const bool dimension = barTypeHas(T, A::Dimensions);
    const bool isbn = barTypeHas(T, A::ISBNPattern);
    const bool gap = barTypeHas(T, A::CharGap);
    const bool grouping = barTypeHas(T, A::TextGrouping);
    const bool addressBookOn = f.addressBook == 1;
    const bool useDims = f.useDimensions == 1;
    // All three conditions must hold. With a matrix type and the address book on, template 5 shows
    // the people table; with the address book off or mixed, the same template hides it.
    const bool contactContent =
        matrix && addressBookOn && (f.templateTag == 5 || f.templateTag == 8 || f.templateTag == 9);

    BarcodeControlLayout layout;
    layout.contactContentShown = contactContent;
    // Only the content types can carry a text long enough to need the larger field.
    layout.discloseData = content ? f.discloseData : 0;
    // Reads the corrected state rather than the fact: a type without content abilities counts as
    // closed even when the fact says 1, so the disclosure cannot hide the search field for it.
    const bool disclosed = layout.discloseData == 1;

    auto& out = layout.flags;
    // Mind the argument order: enabled first, then hidden. Entries are appended without a check
    // for duplicates, and flag() would find only the first of two for the same control, so each
    // control may be set once.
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
    set(C::errLevel, barTypeHas(T, A::ErrorLevel), !content);
    set(C::pbQRCodeTemplate, content && addressBookOn, !matrix);
    set(C::tvBarData, barTypeTakesData(T), false);
    set(C::pbBarType, T > 0, false);
    set(C::abtable, true, !contactContent);

    // Width and height can be edited only while "Use Dimensions" is on; the adjustment needs just
    // the Dimensions ability. With the box off, such a type keeps tvBarAdjust enabled and disables
    // tvBarWidth and tvBarHeight. The height is also disabled for types that bring their own.
    const bool widthEnabled = dimension && useDims;
    const bool adjustEnabled = dimension;
    const bool heightEnabled = dimension && !barTypeHas(T, A::OwnHeight) && useDims;
    set(C::tvBarWidth, widthEnabled, matrix);
    set(C::tvBarAdjust, adjustEnabled, matrix);
    set(C::tvBarHeight, heightEnabled, matrix);
    set(C::pbBarGap, gap, isbn);
    set(C::lblCharGap, true, isbn);
    set(C::pbAttach, isbn, !barTypeHas(T, A::Attachment));
    set(C::lblAttach, true, !isbn);
    set(C::spBarWidth, widthEnabled && useDims, matrix);
    set(C::spBarAdjust, adjustEnabled, matrix);
    set(C::spBarHeight, heightEnabled && useDims && T != kPDF417, matrix);
    set(C::lblHeight, true, matrix);

    // Kept in a variable because the text offset below depends on it too.
    const bool hrtCapable = barTypeHas(T, A::HRT);
    set(C::btnHRT, hrtCapable, false);
    set(C::btnSysNumber, barTypeHas(T, A::SystemNumber), gap || T == kITF14Bearer || T == kITF14);
    // One check box serves both meanings, so its title has to change with the type.
    layout.sysNumberTitle = T == kEAN14 ? "Application Identifier" : "System Number";

    // Three ways enable the box: the type has the ability outright, has it only together with a
    // computed check symbol, or uses the box for a trailing character. In the second case a
    // checkSymb of 0 or −1 leaves it disabled.
    const bool checkChar = barTypeHas(T, A::CheckCharAlways) ||
                           (barTypeHas(T, A::CheckCharWithSymbol) && f.checkSymb == 1) || barTypeHas(T, A::TrailingChar);
    set(C::btnCheckChar, checkChar, T == kEAN14);
    layout.checkCharTitle = barTypeHas(T, A::TrailingChar) ? "Trail Char" : "Check Char";

    set(C::btnStartEnd, barTypeHas(T, A::StartEnd), !gap);
    set(C::itf14Pattern, grouping, !grouping);
    set(C::lblGrouping, true, !grouping);
    // The grouping pop-up takes the row of a hidden check box. kEAN14 hides btnCheckChar, whereas
    // kITF14 and kITF14Bearer hide btnSysNumber. Changing either hiding rule means changing this
    // choice as well.
    layout.groupingRow = T == kEAN14 ? C::btnCheckChar : C::btnSysNumber;
    set(C::btnCheckSymb, barTypeHas(T, A::CheckSymbol), false);
    set(C::btnBearers, barTypeHas(T, A::Bearers), barTypeHas(T, A::NoBearers));
    set(C::pbISBNPattern, isbn, !isbn);
    set(C::btnF1, T == kCode128C, T != kCode128C);

    // The offset needs a type that can show text and the text switched on for every selected
    // barcode; a mixed state disables the field and its stepper but leaves them visible.
    const bool offsetEnabled = hrtCapable && f.hrt == 1;
    set(C::tvHrtOffset, offsetEnabled, false);
    set(C::spHrtOffset, offsetEnabled, false);
    set(C::slPdf417Level, T == kPDF417, T != kPDF417);
    set(C::tfCorrection, true, T != kPDF417);
    return layout;
}

// Works like the rules above for the numbering page. The two tables and the counter note get no
// entry, so the caller has to decide about them separately.
std::vector<BarcodeControlFlag> enableSerializeFlags(const NumberingFacts& f) {
    std::vector<BarcodeControlFlag> out;
    // Numbering counts as on only with an object to number and the check box at 1, not mixed.
    const bool on = f.numberingObject && f.serialize == 1;
    // This box depends on the object alone. Tied to its own state, it could not be switched on
    // again once off.
    out.push_back({C::btnSerialize, f.numberingObject, false});
    for (BarcodeInfoControl c : {C::tvPrefix, C::tvCounter, C::tvPostfix, C::tvIncrement, C::tvRepeatTimes,
                                 C::spCounter, C::spIncrement, C::spRepeatTimes, C::tvLocation, C::btnBrowse,
                                 C::sequenceMode})
        out.push_back({c, on, false});
    // Repeating each record makes sense only with values from a file, so these two need more than
    // the other fields, which follow the numbering switch alone.
    out.push_back({C::spRepeatFromFile, on && f.fileValues, false});
    out.push_back({C::tvRepeatFromFile, on && f.fileValues, false});
    out.push_back({C::btnShowTextOnly, on && !f.matrixLike, true});
    // Aligning a data file's records on the labels concerns a barcode whose
    // values come from a file.
    const bool alignmentShown = f.numberingObject && !f.textObject;
    // Being shown and being enabled are decided apart. A numbered, non-matrix barcode on the
    // data-file tab with an empty location shows the pop-up disabled; once a path is there, it
    // becomes enabled. For a plain object it is hidden.
    out.push_back({C::pbLabelAlignment,
                   on && !f.matrixLike && f.sequenceMode == 1 && !f.locationEmpty, !alignmentShown});
    // The label hides together with its pop-up but is never disabled.
    out.push_back({C::lbLabelAlignment, true, !alignmentShown});
    return out;
}
