// Which barcode controls the panel shows and enables for each symbology, and
// the titles and places that follow the symbology, read from the panel on a
// real canvas after selecting a barcode of each type.

#include "BarcodePanelFixture.h"

#include "barcodeengine/BarcodeTypes.h"
#include "objects/ColorRect.h"
#include "panels/PeopleList.h"
#include "platform/Contacts.h"
#include "platform/FileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using C = BarcodeInfoControl;

// One character per control: E shown and enabled, d shown but disabled, -
// hidden. The barcodes are new ones: text and check symbol on, not resizable
// (the typed dimensions set the symbol), nobody in the address book.
constexpr BarcodeInfoControl kColumns[] = {
    C::pbBarType,   C::tvBarData,     C::discloseData, C::btnABdata,    C::errLevel,     C::tvBarWidth,
    C::tvBarAdjust, C::tvBarHeight,   C::useDimentions, C::pbBarGap,    C::pbAttach,     C::pbISBNPattern,
    C::itf14Pattern, C::btnHRT,       C::btnSysNumber, C::btnCheckChar, C::btnStartEnd,  C::btnCheckSymb,
    C::btnBearers,  C::btnF1,         C::tvHrtOffset,  C::slPdf417Level,
};

struct TypeRow {
    int type;
    const char* controls;
};
//  type   BarType Data Disclose ABdata QRlevel | Width Adjust Height UseDims | Gap Attach ISBN Grouping |
//         HRT SysNumber CheckChar StartEnd CheckSymb Bearers FNC1 | TextOffset PDF417level
constexpr TypeRow kTypeRows[] = {
        {kPostnet, "EE---ddddd---ddd-dd-d-"},  // POSTNET
        {kFIMA, "Ed---ddddd---ddd-dd-d-"},  // FIM A
        {kFIMB, "Ed---ddddd---ddd-dd-d-"},  // FIM B
        {kFIMC, "Ed---ddddd---ddd-dd-d-"},  // FIM C
        {kBarField, "Ed---ddddd---ddd-dd-d-"},  // Bar field
        {kInterleaved2of5, "EE---EEEEd---EdE-EE-E-"},  // Interleaved 2 of 5
        {kCode39, "EE---EEEEE---E-dEEd-E-"},  // Code 39
        {kCode128B, "EE---EEEEd---Edd-dd-E-"},  // Code 128 B
        {kUPCA, "EE---EEEEd---EEE-dd-E-"},  // UPC-A
        {kUPCE, "EE---EEEEd---EEE-dd-E-"},  // UPC-E
        {kEAN13, "EE---EEEEd---EdE-dd-E-"},  // EAN-13
        {kEAN8, "EE---EEEEd---Edd-dd-E-"},  // EAN-8
        {kISBN, "EE---EEEE-EE-EdE-d--E-"},  // ISBN
        {kISSN, "EE---EEEEd---EdE-dd-E-"},  // ISSN
        {kCodabar, "EE---EEEEd---EdE-Ed-E-"},  // Codabar
        {kITF14Bearer, "EE---EEEEd--EE-d-dd-E-"},  // ITF-14 with bearer frame
        {kCode11, "EE---EEEEd---EdE-Ed-E-"},  // Code 11
        {kCode93, "EE---EEEEd---EdE-Ed-E-"},  // Code 93
        {kMSI, "EE---EEEEd---EdE-Ed-E-"},  // MSI
        {kJapanPost, "EE---ddddd---ddd-dd-d-"},  // Japan Post customer code
        {kISBNPrefixText, "EE---EEEE-EE-EdE-d--E-"},  // ISBN with the prefix in the text
        {kDataMatrix, "EEEdd----d---ddd-d--d-"},  // Data Matrix
        {kIntelligentMail, "EE---ddddd---ddd-dd-d-"},  // Intelligent Mail
        {kPharmacode, "EE---ddddd---ddd-dd-d-"},  // Pharmacode
        {kQRCode, "EEEdE----d---ddd-dd-d-"},  // QR Code
        {kCode128A, "EE---EEEEd---Edd-dd-E-"},  // Code 128 A
        {kCode128C, "EE---EEEEd---Edd-d-EE-"},  // Code 128 C
        {kISMN, "EE---EEEE--E-EdE-d--E-"},  // ISMN
        {kMicroQR, "EE-d-----d---ddd-d--d-"},  // Micro QR Code
        {kGS1_128, "EE---EEEEd---Edd-dd-E-"},  // GS1-128
        {kCode128Auto, "EE---EEEEd---Edd-dd-E-"},  // Code 128
        {kDataBarOmni, "EE---EEEEd---EdE-dd-E-"},  // GS1 DataBar Omnidirectional
        {kDataBarStacked, "EE---EEdEd---EdE-dd-E-"},  // GS1 DataBar Stacked
        {kDataBarStackedOmni, "EE---EEEEd---EdE-dd-E-"},  // GS1 DataBar Stacked Omnidirectional
        {kDataBarLimited, "EE---EEEEd---EdE-dd-E-"},  // GS1 DataBar Limited
        {kDataBarExpanded, "EE---EEEEd---Edd-dd-E-"},  // GS1 DataBar Expanded
        {kDataBarExpandedStacked, "EE---EEEEd---Edd-dd-E-"},  // GS1 DataBar Expanded Stacked
        {kPlanet, "EE---ddddd---Edd-dd-E-"},  // PLANET
        {kCode39Mod10, "EE---EEEEE---E-dEEd-E-"},  // Code 39 with modulo 10 check digit
        {kCode39FullASCII, "EE---EEEEE---E-dEEd-E-"},  // Code 39 Full ASCII
        {kSSCC18, "EE---EEEEd---Edd-dd-E-"},  // SSCC-18
        {kEAN14, "EE---EEEEd--EEE--dd-E-"},  // EAN-14
        {kPDF417, "EE-d-----d---Edd-d--EE"},  // PDF417
        {kISBNBothTexts, "EE---EEEE-EE-EdE-d--E-"},  // ISBN with ISBN-13 and ISBN-10 texts
        {kAztec, "EEEdd----d---ddd-d--d-"},  // Aztec Code
        {kPZN, "EE---EEEEE---E-dddd-E-"},  // PZN
        {kInterleaved2of5Check, "EE---EEEEd---EdE-EE-E-"},  // Interleaved 2 of 5 with check digit
        {kGS1DataMatrix, "EEE-dddddd---ddd-d--d-"},  // GS1 Data Matrix
        {kITF14, "EE---EEEEd--EE-d-dd-E-"},  // ITF-14
        {kGS1QRCode, "EEE-Eddddd---ddd-dd-d-"},  // GS1 QR Code
        {kDataBarTruncated, "EE---EEdEd---Edd-dd-E-"},  // GS1 DataBar Truncated
        {kCode32, "EE---EEEEE---E-dddd-E-"},  // Code 32
        {kPharmacode2, "EE---ddddd---ddd-dd-d-"},  // Pharmacode two-track
        {kTelepen, "EE---EEEEd---Edd-dd-E-"},  // Telepen
        {kTelepenNumeric, "EE---EEEEd---Edd-dd-E-"},  // Telepen numeric
        {kRM4SCC, "EE---ddddd---Edd-dd-E-"},  // RM4SCC
        {kKIX, "EE---ddddd---Edd-dd-E-"},  // KIX
        {kIdentcode, "EE---EEEEd---EdE-Ed-E-"},  // Identcode
        {kLeitcode, "EE---EEEEd---EdE-Ed-E-"},  // Leitcode
        {kIndustrial2of5, "EE---EEEEd---EdE-Ed-E-"},  // Industrial 2 of 5
        {kMatrix2of5, "EE---EEEEd---EdE-Ed-E-"},  // Matrix 2 of 5
        {kIATA2of5, "EE---EEEEd---EdE-Ed-E-"},  // IATA 2 of 5
        {kDatalogic2of5, "EE---EEEEd---EdE-Ed-E-"},  // Datalogic 2 of 5
};

std::string shownRow(BarcodePanelFixture& f) {
    std::string row;
    for (BarcodeInfoControl c : kColumns) {
        const BarcodeInfoControlState& s = f.shown(c);
        row += s.hidden ? '-' : s.enabled ? 'E' : 'd';
    }
    return row;
}

TEST_F(BarcodePanelFixture, EveryTypeShowsAndEnablesItsOwnControls) {
    static_assert(std::size(kTypeRows) == 63);
    for (const TypeRow& row : kTypeRows) {
        auto b = barcode(row.type);
        select({b});
        EXPECT_EQ(shownRow(*this), row.controls) << row.type << " " << barTypeInfo(row.type).name;
        EXPECT_EQ(shown(C::pbBarType).state, row.type);
    }
}

TEST_F(BarcodePanelFixture, NothingSelectedShowsNoTypeAndMixedBoxes) {
    select({box()});
    EXPECT_EQ(shown(C::pbBarType).state, 0);
    EXPECT_FALSE(shown(C::pbBarType).enabled);
    EXPECT_FALSE(shown(C::tvBarData).enabled);
    for (BarcodeInfoControl field : {C::tvBarData, C::tvBarWidth, C::tvBarAdjust, C::tvBarHeight, C::tvHrtOffset})
        EXPECT_EQ(shown(field).text, "") << controlIndex(field);
    for (BarcodeInfoControl box : {C::btnHRT, C::btnSysNumber, C::btnCheckChar, C::btnStartEnd, C::btnCheckSymb,
                                   C::btnBearers, C::btnF1, C::useDimentions})
        EXPECT_EQ(shown(box).state, -1) << controlIndex(box);
}

TEST_F(BarcodePanelFixture, TitlesAndTheGroupingRowFollowTheSymbology) {
    struct Case {
        int type;
        const char* sysNumber;
        const char* checkChar;
        BarcodeInfoControl groupingRow;
    };
    const Case cases[] = {
        {kEAN14, "Application Identifier", "Check Char", C::btnCheckChar},
        {kITF14, "System Number", "Check Char", C::btnSysNumber},
        {kUPCA, "System Number", "Check Char", C::btnSysNumber},
        {kEAN13, "System Number", "Trail Char", C::btnSysNumber},
        {kISMN, "System Number", "Trail Char", C::btnSysNumber},
    };
    for (const Case& c : cases) {
        select({barcode(c.type)});
        EXPECT_EQ(shown(C::btnSysNumber).title, c.sysNumber) << c.type;
        EXPECT_EQ(shown(C::btnCheckChar).title, c.checkChar) << c.type;
        EXPECT_EQ(shown(C::itf14Pattern).row, c.groupingRow) << c.type;
        EXPECT_EQ(shown(C::lblGrouping).row, c.groupingRow) << c.type;
    }
}

// The check character of ITF can only be shown while every selected barcode
// computes it; unticking the check symbol disables the box at once.
TEST_F(BarcodePanelFixture, ITFCheckCharacterNeedsEveryCheckSymbol) {
    auto a = barcode(kInterleaved2of5, "1234"), b = barcode(kInterleaved2of5, "5678");
    select({a, b});
    EXPECT_TRUE(shown(C::btnCheckChar).enabled);
    TBarInfo record = b->getBarInfo();
    record.CheckSymb = 0;
    b->setBarInfo(record);
    select({a, b});
    EXPECT_EQ(shown(C::btnCheckSymb).state, -1);
    EXPECT_FALSE(shown(C::btnCheckChar).enabled);
    info->toggle(C::btnCheckSymb);  // mixed turns on
    EXPECT_EQ(shown(C::btnCheckSymb).state, 1);
    EXPECT_TRUE(shown(C::btnCheckChar).enabled);
    info->toggle(C::btnCheckSymb);
    EXPECT_FALSE(shown(C::btnCheckChar).enabled);
}

// Without fixed dimensions the width and height follow the object's box: their
// fields and steppers are disabled, the width adjustment stays.
TEST_F(BarcodePanelFixture, SizeModeDecidesTheDimensionFields) {
    auto b = barcode(kCode128Auto, "ABC");
    select({b});
    ASSERT_EQ(shown(C::useDimentions).state, 1);
    info->toggle(C::useDimentions);
    EXPECT_TRUE(b->isResizable());
    EXPECT_EQ(shown(C::useDimentions).state, 0);
    for (BarcodeInfoControl c : {C::tvBarWidth, C::spBarWidth, C::tvBarHeight, C::spBarHeight})
        EXPECT_FALSE(shown(c).enabled) << controlIndex(c);
    EXPECT_TRUE(shown(C::tvBarAdjust).enabled);
    EXPECT_EQ(panels.counts["enableControls"], 1) << "the inspector enables its size fields again";
    endEvent();
    ASSERT_TRUE(view->undo());
    EXPECT_FALSE(b->isResizable());
}

// PDF417 decides its own row height: the height stays disabled with fixed
// dimensions, and the level slider and its text are shown.
TEST_F(BarcodePanelFixture, PDF417ShowsItsLevelNotItsHeight) {
    auto b = barcode(kPDF417, "PDF");
    b->setResizable(false);
    undo.removeAllActions();
    select({b});
    EXPECT_FALSE(shown(C::tvBarHeight).enabled);
    EXPECT_FALSE(shown(C::spBarHeight).enabled);
    EXPECT_FALSE(shown(C::slPdf417Level).hidden);
    EXPECT_TRUE(shown(C::slPdf417Level).enabled);
    EXPECT_FALSE(shown(C::tfCorrection).hidden);
    EXPECT_EQ(shown(C::slPdf417Level).maximum, 8);
}

TEST_F(BarcodePanelFixture, LengthFieldsShowTheUnitWithItsBounds) {
    select({barcode(kCode128Auto, "ABC")});
    setUnit(UnitKind::Centimeters);
    const NumberFormatter* width = info->formatter(C::tvBarWidth);
    ASSERT_TRUE(width);
    EXPECT_EQ(width->suffix(), " cm");
    EXPECT_EQ(width->minimumFractionDigits(), 4);
    EXPECT_NEAR(*width->minimum(), 0.01524, 1e-6);
    EXPECT_NEAR(*width->maximum(), 0.127, 1e-6);
    EXPECT_EQ(shown(C::tvBarWidth).text, "0.0356 cm");  // 14 thousandths of an inch
    EXPECT_NEAR(shown(C::spBarWidth).minimum, 0.01524, 1e-6);
    EXPECT_NEAR(shown(C::spBarWidth).step, 0.000254, 1e-8);
    const NumberFormatter* offset = info->formatter(C::tvHrtOffset);
    EXPECT_NEAR(*offset->minimum(), -0.1058, 1e-4);
    EXPECT_NEAR(*offset->maximum(), 0.7056, 1e-4);
    EXPECT_NEAR(shown(C::spHrtOffset).step, 2.54 / 72, 1e-6);
    EXPECT_NEAR(*info->formatter(C::tvBarHeight)->maximum(), 7.62, 1e-5);

    setUnit(UnitKind::Points);
    EXPECT_EQ(info->formatter(C::tvBarHeight)->suffix(), " pt");
    EXPECT_EQ(shown(C::tvBarHeight).text, "72.0000 pt");
    EXPECT_NEAR(*info->formatter(C::tvBarAdjust)->minimum(), -0.504, 1e-5);
}

class AddressBookPanel : public BarcodePanelFixture {
protected:
    void SetUp() override {
        BarcodePanelFixture::SetUp();
        folder = std::filesystem::path(::testing::TempDir()) / "panel-people";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(writeFileAtomically(folder / "people.vcf", "BEGIN:VCARD\r\nN:Doe;John\r\nEND:VCARD\r\n"));
        contacts = std::make_unique<Contacts>(folder);
        people = std::make_unique<PeopleList>(*contacts);
        info->setPeopleList(people.get());
    }
    void TearDown() override {
        info->setPeopleList(nullptr);
        BarcodePanelFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<Contacts> contacts;
    std::unique_ptr<PeopleList> people;
};

// A QR Code filled from a contact card shows the people, the group, the
// search field and the vCard mode; a link template hides the people and the mode.
TEST_F(AddressBookPanel, ContactContentShowsThePeople) {
    auto qr = barcode(kQRCode, "typed");
    qr->setUseAddressData(true);
    qr->setUseTemplate(5);
    select({qr});
    EXPECT_TRUE(shown(C::btnABdata).enabled);
    EXPECT_EQ(shown(C::btnABdata).state, 1);
    EXPECT_EQ(shown(C::pbQRCodeTemplate).state, 5);
    for (BarcodeInfoControl c : {C::abtable, C::abGroups, C::abSearchField, C::mxABDataMode, C::pbQRCodeTemplate}) {
        EXPECT_FALSE(shown(c).hidden) << controlIndex(c);
        EXPECT_TRUE(shown(c).enabled) << controlIndex(c);
    }
    EXPECT_TRUE(info->layout().contactContentShown);

    qr->setUseTemplate(1);
    select({qr});
    EXPECT_TRUE(shown(C::abtable).hidden);
    EXPECT_FALSE(shown(C::mxABDataMode).enabled);
    EXPECT_FALSE(shown(C::abGroups).enabled);

    // The larger data field covers the people table.
    qr->setUseTemplate(5);
    select({qr});
    info->toggle(C::discloseData);
    EXPECT_EQ(shown(C::discloseData).state, 1);
    EXPECT_TRUE(shown(C::scrolltable).hidden);
    EXPECT_TRUE(shown(C::abSearchField).hidden);
    // A code that carries no content closes it.
    select({barcode(kCode128Auto, "ABC")});
    EXPECT_EQ(shown(C::discloseData).state, 0);
    EXPECT_TRUE(shown(C::discloseData).hidden);
}

// The numbering page follows the first of a text object and a barcode in
// selection order.
TEST_F(BarcodePanelFixture, NumberingFollowsTheFirstNumberingObject) {
    auto text = box();
    auto b = barcode(kCode128Auto, "ABC");
    Sequence numbered = b->getSequence();
    numbered.setIsPresent(true);
    numbered.setPrefix("N-");
    numbered.setCounter("7");
    b->setSequenceInfo(numbered);
    undo.removeAllActions();

    select({text, b});
    EXPECT_EQ(shown(C::btnSerialize).state, 0);
    EXPECT_TRUE(shown(C::btnSerialize).enabled);
    EXPECT_EQ(shown(C::tvPrefix).text, "");
    EXPECT_FALSE(shown(C::tvPrefix).enabled);
    EXPECT_TRUE(shown(C::pbLabelAlignment).hidden) << "a text object has no records to align";

    select({b, text});
    EXPECT_EQ(shown(C::btnSerialize).state, 1);
    EXPECT_EQ(shown(C::tvPrefix).text, "N-");
    EXPECT_EQ(shown(C::tvCounter).text, "7");
    EXPECT_EQ(shown(C::spCounter).value, 7);
    EXPECT_TRUE(shown(C::tvPrefix).enabled);
    EXPECT_FALSE(shown(C::pbLabelAlignment).hidden);
    EXPECT_FALSE(shown(C::pbLabelAlignment).enabled) << "the counter tab, not a data file";
    EXPECT_TRUE(shown(C::btnShowTextOnly).hidden);
}

}  // namespace
