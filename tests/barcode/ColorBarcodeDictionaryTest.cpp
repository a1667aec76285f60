// The barcode keys of the document dictionary: order, value forms, round trips
// through binary and XML property lists, and damaged values.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/Settings.h"
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Builds barcodes in memory, writes them to property lists, and checks either the entries or the
// barcode that a document load makes from them. withData makes the object; reread sends its
// dictionary through binary or XML bytes and then through the ColorRect factory, so the tests
// compare records before and after a real save and load. New barcodes take starting values from
// the shared settings, and storing a record writes some back, so the fixture clears those keys
// around each test.
extern const std::array<const char*, 31> kBarcodeDocumentKeys;

namespace {

class ColorBarcodeDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Without this a barcode could start from the type, dimensions or font an earlier test left
    // behind, and asserted defaults such as a bar height of 1.0000 would depend on test order.
    static void clear() {
        for (const char* key : {"charSpace", "textAlign", "QRCodeTemplate", "barH", "barW", "widthAdjust",
                                "BarcodeDataString", "BarcodeTag", "TextHeight", "fontName", "itf14TextGroups"})
            Settings::standard().removeObjectForKey(key);
    }
    // Changes a copy of the record and stores data and type in one call, so the object is measured
    // for the final pair. The frame's x of 10 is checked again after a round trip.
    static std::unique_ptr<ColorBarcode> withData(std::string_view data, int type) {
        auto barcode = std::make_unique<ColorBarcode>(RectF{10, 20, 100, 50});
        TBarInfo record = barcode->getBarInfo();
        record.setData(data);
        record.type = static_cast<std::int16_t>(type);
        barcode->setBarInfo(record);
        return barcode;
    }
    // Through the property-list file form and the document factory.
    static std::unique_ptr<ColorBarcode> reread(const PropertyList& dict, bool binary) {
        std::optional<PropertyList> back;
        if (binary) {
            std::optional<PlistData> bytes = dict.toBinary();
            EXPECT_TRUE(bytes);
            // The span points into bytes, so parsing has to happen inside this block while they
            // are still alive.
            back = PropertyList::parse(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
        } else {
            std::optional<std::string> xml = dict.toXml();
            EXPECT_TRUE(xml);
            back = PropertyList::parse(*xml);
        }
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(back);
        std::unique_ptr<ColorRect> g = ColorRect::graphicWithPropertyListRepresentation(*back, nullptr);
        EXPECT_TRUE(g);
        auto* barcode = dynamic_cast<ColorBarcode*>(g.get());
        EXPECT_TRUE(barcode);
        // Ownership passes from the base pointer to the new one; without the release both would
        // delete the same object.
        g.release();
        return std::unique_ptr<ColorBarcode>(barcode);
    }
};

TEST_F(ColorBarcodeDictionaryTest, KeysInOrderWithTheirForms) {
    auto barcode = withData("HELLO", kCode39);
    // The saved text is an optional entry. With it set, the dictionary holds the full list of 31
    // barcode keys that the size check below expects.
    barcode->setSaveBarData(std::string("typed"));
    PropertyList d = barcode->propertyListRepresentation();
    ASSERT_TRUE(d.isDictionary());
    std::vector<std::string> keys;
    for (const auto& entry : d.asDictionary()) keys.push_back(entry.first);
    // The barcode keys follow the base keys, in the table's order.
    auto first = std::find(keys.begin(), keys.end(), "BarcodeData");
    ASSERT_NE(first, keys.end());
    std::vector<std::string> tail(first, keys.end());
    // Asserted before the loop indexes the key table by position. It also shows that nothing
    // follows the barcode keys.
    ASSERT_EQ(tail.size(), kBarcodeDocumentKeys.size());
    for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(tail[i], kBarcodeDocumentKeys[i]);
    EXPECT_EQ(d.get("Class")->asString(), "ColorBarcode");
    // Measures are written as text with a fixed number of decimals, four here and two for the text
    // height, while flags and offsets further down keep their native number forms.
    EXPECT_EQ(d.get("BarcodeH")->asString(), "1.0000");
    EXPECT_EQ(d.get("BarcodeWAdjust")->asString(), "-2.0000");
    EXPECT_EQ(d.get("BarcodeType")->asString(), "7");
    EXPECT_EQ(d.get("BarcodeHRT")->asString(), "YES");
    EXPECT_EQ(d.get("BarcodeBearers")->asString(), "NO");
    EXPECT_TRUE(d.get("BarcodeFlags")->isInteger());
    EXPECT_EQ(d.get("BarcodeTextHeight")->asString(), "12.00");
    EXPECT_TRUE(d.get("BarcodeFont")->isData());
    EXPECT_EQ(d.get("pdf417values")->asString(), "35");
    EXPECT_TRUE(d.get("UseTemplate")->isInteger());
    EXPECT_TRUE(d.get("HrtOffset")->isReal());
    EXPECT_EQ(d.get("SaveBarDataKey")->asString(), "typed");
    EXPECT_EQ(d.get("BarDataLength")->asString(), "5");
    // Without saved data the key is left out.
    barcode->setSaveBarData(std::nullopt);
    EXPECT_EQ(barcode->propertyListRepresentation().get("SaveBarDataKey"), nullptr);
}

TEST_F(ColorBarcodeDictionaryTest, RoundTripBinaryAndXML) {
    // A thousand bytes do not fit the length byte at the front of BarStr, so after reading it must
    // stand at 255 while strlength carries the true 1000.
    std::string qr;
    for (int i = 0; i < 1000; ++i) qr += static_cast<char>('A' + i % 26);
    for (bool binary : {true, false}) {
        auto barcode = withData(qr, kQRCode);
        barcode->setHrtOffset(2.5f);
        barcode->setCharacterSpacing(0.75f);
        barcode->setUseTemplate(3);
        barcode->setUseVCardData(false);
        barcode->setUseAddressData(true);
        barcode->setSFont(Font("Courier", 15));
        barcode->getSequence().setTextOnly(true);
        barcode->setRowHeight(7);
        auto back = reread(barcode->propertyListRepresentation(), binary);
        ASSERT_TRUE(back);
        const TBarInfo& b = back->barInfo();
        EXPECT_EQ(b.type, kQRCode);
        EXPECT_EQ(b.strlength, 1000);
        EXPECT_EQ(b.data(), qr);
        EXPECT_EQ(b.BarStr[0], 255);
        EXPECT_FLOAT_EQ(back->hrtOffset(), 2.5f);
        EXPECT_FLOAT_EQ(back->characterSpacing(), 0.75f);
        EXPECT_EQ(back->useTemplate(), 3);
        EXPECT_FALSE(back->useVCardData());
        EXPECT_TRUE(back->useAddressData());
        EXPECT_EQ(back->getFont(), Font("Courier", 15));
        EXPECT_TRUE(back->getSequence().textOnly());
        // A new barcode writes 35, which is 0x23. After setRowHeight(7) the value is 0x27: the low
        // four bits carry the row height and the 2 above them stays.
        EXPECT_EQ(b.pdf417values, 0x27);
        // Nothing in this test sets the value, so 4 comes from the new barcode. A dictionary
        // without the key reads as 0 instead, as MissingAndDamagedKeys shows.
        EXPECT_EQ(b.isbnFormat, 4);
        // withData does not call setDrawBarcode, yet a barcode from a document must draw its
        // symbol.
        EXPECT_TRUE(back->isDrawBarcode());
        EXPECT_DOUBLE_EQ(back->frameBounds().x, 10);
    }
}

// A frame sized apart from the bars (bars that do not follow the frame) is
// what the document holds, and reading it back keeps it; a frame that fits
// the symbol stays the symbol's.
TEST_F(ColorBarcodeDictionaryTest, AFrameSizedApartFromTheBarsReadsBackAsSaved) {
    for (int type : {kUPCA, kCode128Auto}) {
        auto fitted = withData("123456789128", type);
        const RectF symbol = fitted->frameBounds();
        auto sized = withData("123456789128", type);
        // The added fractions are under one point, so rounding or refitting the frame on load
        // would lose them.
        sized->setFrameBounds(RectF{symbol.x, symbol.y, symbol.width + 0.36f, symbol.height + 0.21f});
        const RectF saved = sized->frameBounds();
        // If the setter had snapped the frame back to the symbol, the comparisons below would
        // prove nothing.
        ASSERT_NE(saved, symbol) << type;
        for (bool binary : {true, false}) {
            auto back = reread(sized->propertyListRepresentation(), binary);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->frameBounds(), saved) << type;
            // Saving what was just read and loading it again catches a frame that drifts by a
            // little on each trip.
            EXPECT_EQ(reread(back->propertyListRepresentation(), binary)->frameBounds(), saved) << type;
            EXPECT_EQ(reread(fitted->propertyListRepresentation(), binary)->frameBounds(), symbol) << type;
        }
    }
}

TEST_F(ColorBarcodeDictionaryTest, UPCAndBooklandData) {
    // UPC-A typed as eleven digits: written completed, read with its typed length.
    auto upc = withData("01234567890", kUPCA);
    PropertyList d = upc->propertyListRepresentation();
    // The check digit: the digits in odd places sum to 20, times 3 is 60; those in even places sum
    // to 25; 85 needs 5 more to reach a multiple of ten.
    EXPECT_EQ(d.get("BarcodeData")->asString(), "012345678905");
    EXPECT_EQ(d.get("BarDataLength")->asString(), "11");
    auto back = reread(d, true);
    // The length byte counts the twelve completed digits, while strlength keeps the eleven that
    // were typed.
    EXPECT_EQ(back->barInfo().BarStr[0], 12);
    EXPECT_EQ(back->barInfo().strlength, 11);
    EXPECT_EQ(back->getBarcodeString(), "012345678905");
    // Typed with an add-on (N + 1 and N + 4 digits): the same symbol reopens.
    for (std::string typed : {"0123456789012", "012345678901234"}) {
        auto addOn = withData(typed, kUPCA);
        auto again = reread(addOn->propertyListRepresentation(), false);
        EXPECT_EQ(again->getBarcodeString(), addOn->getBarcodeString()) << typed;
    }
    for (std::string typed : {"400638133393" "12", "9638507" "12345"}) {
        // The literals join to 12 + 2 = 14 digits for EAN-13 and 7 + 5 = 12 for EAN-8, so the
        // length tells them apart.
        int type = typed.size() == 14 ? kEAN13 : kEAN8;
        auto addOn = withData(typed, type);
        auto again = reread(addOn->propertyListRepresentation(), true);
        EXPECT_EQ(again->getBarcodeString(), addOn->getBarcodeString()) << typed;
    }
    // ISBN data is written as typed.
    auto isbn = withData("030640615", kISBN);
    PropertyList i = isbn->propertyListRepresentation();
    // Unlike UPC-A above, the nine digits gain no check digit on writing.
    EXPECT_EQ(i.get("BarcodeData")->asString(), "030640615");
    EXPECT_EQ(reread(i, true)->barInfo().data(), "030640615");
}

TEST_F(ColorBarcodeDictionaryTest, MeasuresKeepTheirPointInEveryLocale) {
    auto barcode = withData("HELLO", kCode39);
    TBarInfo record = barcode->getBarInfo();
    record.barH = 0.75;
    record.widthAdjust = -1.5;
    barcode->setBarInfo(record);
    barcode->setCharacterSpacing(0.5f);
    // C number formatting and parsing follow the locale: 0.75 could be written as 0,7500, and
    // 0.7500 read as 0. The values are set beforehand, so the locale bears on writing and reading.
    CommaDecimalLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no locale with a decimal comma here";
    const PropertyList d = barcode->propertyListRepresentation();
    EXPECT_EQ(d.get("BarcodeH")->asString(), "0.7500");
    EXPECT_EQ(d.get("BarcodeWAdjust")->asString(), "-1.5000");
    EXPECT_EQ(d.get("BarcodeTextHeight")->asString(), "12.00");
    EXPECT_EQ(d.get("CharSpacingKey")->asString(), "0.5000");
    auto back = reread(d, false);
    EXPECT_DOUBLE_EQ(back->barInfo().barH, 0.75);
    EXPECT_DOUBLE_EQ(back->barInfo().widthAdjust, -1.5);
    EXPECT_FLOAT_EQ(back->characterSpacing(), 0.5f);
}

TEST_F(ColorBarcodeDictionaryTest, MissingAndDamagedKeys) {
    PropertyList d = withData("ABC", kCode128B)->propertyListRepresentation();
    d.remove("ISBNFlag");
    d.remove("ShowTextOnly");
    d.remove("BarDataLength");
    // With BarDataLength removed, the reader has just the length byte to go by, which cannot count
    // past 255, so these 300 bytes read as 255.
    d.set("BarcodeData", std::string(300, 'q'));
    auto back = reread(d, true);
    EXPECT_EQ(back->barInfo().isbnFormat, 0);
    EXPECT_FALSE(back->getSequence().textOnly());
    EXPECT_EQ(back->barInfo().strlength, 255);  // from the length byte

    // A type outside the table keeps the new barcode's type (the last one set).
    const int fresh = ColorBarcode().barType();
    // Valid types run from 1 to 63; 99 lies above the range and -3 below it.
    d.set("BarcodeType", "99");
    EXPECT_EQ(reread(d, false)->barType(), fresh);
    d.set("BarcodeType", "-3");
    EXPECT_EQ(reread(d, false)->barType(), fresh);

    // A length beyond the bytes read is cut to them.
    d.set("BarcodeType", "26");
    d.set("BarcodeData", "SHORT");
    d.set("BarDataLength", "4000");
    EXPECT_EQ(reread(d, true)->barInfo().strlength, 5);
    // A negative length is raised to 0, so the record reads as empty.
    d.set("BarDataLength", "-7");
    EXPECT_EQ(reread(d, true)->barInfo().strlength, 0);

    // Overlong data is cut at 4095 bytes, never inside a character.
    d.set("BarDataLength", "4095");
    // 4094 letters and a three-byte character make 4097 bytes. A plain cut at 4095 would keep the
    // character's first byte alone, so the whole character is dropped and 4094 bytes remain.
    d.set("BarcodeData", std::string(4094, 'z') + "\xE2\x82\xAC");
    auto cut = reread(d, false);
    EXPECT_EQ(cut->barInfo().data(), std::string(4094, 'z'));

    // A font that does not unarchive leaves the font in place.
    d.set("BarcodeFont", PropertyList::makeData(std::string_view("garbage")));
    // 12 is the size a new barcode starts with, the same value written as 12.00 in the first test.
    EXPECT_DOUBLE_EQ(reread(d, true)->getFont().size(), 12);
}

}  // namespace
