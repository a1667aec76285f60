// The barcode record, its snapshot, length-prefixed strings and the type table.

#include "barcodeengine/BarInfo.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/PString.h"
#include "barcodeengine/TBarInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>
#include <string>

namespace {

// One length byte can count no further than 255, so the record keeps two counts: strlength covers
// everything data() returns, and BarStr[0] covers the part shortData() returns. For 300 bytes they
// are 300 and 255.
TEST(BarcodeRecord, DataKeepsTheFullCountBesideTheCappedLengthByte) {
    TBarInfo r;
    const std::string data(300, 'x');
    r.setData(data);
    EXPECT_EQ(r.strlength, 300);
    EXPECT_EQ(r.BarStr[0], 255);
    EXPECT_EQ(r.data(), data);
    EXPECT_EQ(r.shortData(), std::string(255, 'x'));

    // Data past the record's limit is cut, not refused: of 5000 bytes 4095 remain, and the length
    // byte stays at its own ceiling.
    r.setData(std::string(5000, 'y'));
    EXPECT_EQ(r.strlength, 4095);
    EXPECT_EQ(r.BarStr[0], 255);

    // A cut never splits a UTF-8 character: 4094 ASCII bytes and a two-byte letter.
    r.setData(std::string(4094, 'a') + "\xC3\xA9");
    // The letter would need bytes 4095 and 4096, one past the limit, so both of its bytes go and
    // the count is 4094, not 4095.
    EXPECT_EQ(r.strlength, 4094);

    // Reusing the record matters here. The digits take indexes 1 to 5 behind the length byte, so
    // index 6 is the first byte after them, and it held an 'a' from the previous call.
    r.setData("12345");
    EXPECT_EQ(r.strlength, 5);
    EXPECT_EQ(r.BarStr[0], 5);
    EXPECT_EQ(r.BarStr[6], 0) << "old bytes behind the data are cleared";
}

// The fields get values that differ from one another, so a field that is dropped or swapped on the
// way through the snapshot shows up. Rotation is set to 45 just to prove that it comes back as 0.
TEST(BarcodeRecord, SnapshotCarriesEveryFieldButRotationAndFont) {
    TBarInfo r = defaultBarcodeRecord(kCode128B, std::string(300, 'q'));
    r.rotate = 45;
    r.itf14TextGroups = 3;
    r.pdf417values = 0x45;
    r.isbnFormat = 7;
    r.BarRect = {1, 2, 3, 4};
    r.pt = {5, 6};
    const BarInfo snapshot(r);
    // Passing through copy() as well as the constructor and getBarInfo() means that a field lost
    // in any of the three steps fails the checks below.
    const BarInfo copy = *snapshot.copy();
    const TBarInfo back = copy.getBarInfo();
    EXPECT_EQ(back.data(), std::string(300, 'q'));
    EXPECT_EQ(back.BarStr[0], 255);
    EXPECT_EQ(back.rotate, 0);
    EXPECT_FALSE(back.font);
    EXPECT_EQ(back.itf14TextGroups, 3);
    EXPECT_EQ(back.pdf417values, 0x45);
    EXPECT_EQ(back.isbnFormat, 7);
    EXPECT_EQ(back.BarRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(back.pt, (Point{5, 6}));
    EXPECT_EQ(back.type, kCode128B);
    // The test never sets barW, so 14 has to come from defaultBarcodeRecord and survive the round
    // trip.
    EXPECT_EQ(back.barW, 14);
}

TEST(BarcodeRecord, SnapshotKeepsDataBeyondATypedLengthShorterThanTheLengthByte) {
    // A UPC-A read back from a document: twelve completed digits, typed length 11.
    TBarInfo r = defaultBarcodeRecord(kUPCA, "036000291452");
    // Lowering strlength by hand leaves BarStr[0] at 12. A snapshot that trusted strlength alone
    // would carry 11 bytes and lose the final 2, which is the check digit.
    r.strlength = 11;
    EXPECT_EQ(BarInfo(r).getBarInfo().shortData(), "036000291452");
}

// The routines take horizontal values before vertical ones, while Rect stores top before left, so
// mixing the two orders would swap the axes without a compile error.
TEST(BarcodeRecord, ShortRectRoutinesKeepTheirArgumentOrders) {
    Rect r;
    setShortRect(r, 1, 2, 3, 4);
    EXPECT_EQ(r, (Rect{2, 1, 4, 3}));  // top 2, left 1, bottom 4, right 3
    offsetShortRect(r, 10, 20);
    // 10 moves left and right (1 to 11, 3 to 13), and 20 moves top and bottom (2 to 22, 4 to 24).
    EXPECT_EQ(r, (Rect{22, 11, 24, 13}));
    insetShortRect(r, 1, 2);
    // The inset takes 1 from each side and 2 from top and bottom: top 22 + 2 = 24, bottom 24 - 2 =
    // 22. The result is inverted, and it is expected as it stands, without clamping.
    EXPECT_EQ(r, (Rect{24, 12, 22, 12}));
}

TEST(LengthPrefixedStrings, AppendsRefuseToPassTheBuffer) {
    Str255 a, b;
    ASSERT_TRUE(pStringFrom(a, std::string(200, 'a')));
    ASSERT_TRUE(pStringFrom(b, std::string(55, 'b')));
    EXPECT_TRUE(appendPString(a, b));
    EXPECT_EQ(a[0], 255);
    // The first 200 bytes are 'a', so offset 198 looks at the seam: two bytes of the old text,
    // then two of the appended one.
    EXPECT_EQ(pStringView(a).substr(198, 4), "aabb");
    EXPECT_FALSE(appendPString(a, b)) << "255 + 55 bytes do not fit";
    EXPECT_EQ(a[0], 255) << "the destination is left as it was";
    EXPECT_FALSE(appendCStringToPString(a, "x"));
    // A failed pStringFrom empties its target, unlike a failed append, which keeps the old text.
    EXPECT_FALSE(pStringFrom(b, std::string(256, 'c')));
    EXPECT_EQ(b[0], 0);

    Str255 c;
    pStringFrom(c, "12");
    EXPECT_TRUE(appendCStringToPString(c, "345"));
    EXPECT_EQ(pStringToString(c), "12345");

    char buffer[256] = "hello";
    // The text moves up one byte to make room for the length at index 0, so the characters are
    // read from buffer + 1.
    cToPStringInPlace(buffer);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(std::string(buffer + 1, 5), "hello");
    char longBuffer[256];
    std::memset(longBuffer, 'z', sizeof longBuffer);  // no terminating zero within 256 bytes
    // The search for the end must stop at the buffer's edge. With index 0 taken by the length, 255
    // characters are the most that fit.
    cToPStringInPlace(longBuffer);
    EXPECT_EQ(static_cast<unsigned char>(longBuffer[0]), 255);
}

TEST(BarcodeTypes, ErrorTextsAreExact) {
    struct Case {
        int type;
        const char* text;
    };
    const Case cases[] = {
        {kPostnet, "5, 9 or 11 digits allowed"},
        {kFIMA, ""},
        {kCode39, "Code39 Incorrect Data"},
        {kUPCA, "please enter 11, 13 or 16 digits"},
        {kEAN13, "please enter 12, 14 or 17 digits"},
        {kCode93, "Code93 Incorrect Data "},
        {kIntelligentMail, "please enter 20, 25, 29, or 31 digits"},
        {kCode128C, "even number of digits allowed"},
        {kGS1_128, "Enter data in (00)12345678 format"},
        {kCode39FullASCII, "9--"},
        {kPZN, "please enter 6 or 7 digits. \nCheck digit calculated automatically"},
        {kInterleaved2of5Check, "please enter 9 digits. \nCheck digit calculated automatically"},
        {kGS1QRCode, ""},
        {kPharmacode2, "values between 4 and 64570080 allowed"},
        {kIATA2of5, "IATA code Incorrect Data"},
        {kDatalogic2of5, "Datalogic 2 of 5 Incorrect Data"},
    };
    for (const Case& c : cases) {
        Str255 text;
        getBarcodeErrorText(c.type, text);
        EXPECT_EQ(pStringToString(text), c.text) << "type " << c.type;
        // The table starts at type 1, hence the index type - 1. Comparing its length byte with
        // strlen catches a prefix that no longer matches an edited text.
        EXPECT_EQ(kBarcodeErrorText[static_cast<std::size_t>(c.type - 1)][0], std::strlen(c.text));
    }
    for (int bad : {0, 64, -1, 32767}) {
        // The text starts with a length of 9, so a call that returned without writing would fail
        // the check for an empty result.
        Str255 text = {9, 'x'};
        getBarcodeErrorText(bad, text);
        EXPECT_EQ(text[0], 0) << "type " << bad << " from a damaged document";
    }
}

TEST(BarcodeTypes, TableNamesEveryTypeAndFindsThemByNumberOrKey) {
    for (int t = 1; t <= 63; ++t) {
        EXPECT_EQ(barTypeInfo(t).type, t);
        EXPECT_FALSE(barTypeInfo(t).name.empty());
        EXPECT_EQ(barTypeFromString(barTypeInfo(t).key), t);
        EXPECT_EQ(barTypeFromString(std::to_string(t)), t);
    }
    EXPECT_EQ(barTypeFromString("EAN-13"), kEAN13);
    EXPECT_EQ(barTypeFromString("CODE39"), kCode39);
    // 64 is one past the last type, so a well-formed number outside the table gives no type, just
    // as an unknown word does.
    EXPECT_FALSE(barTypeFromString("64"));
    EXPECT_FALSE(barTypeFromString("nonsense"));
    EXPECT_EQ(barTypeInfo(kCode93).family, BarcodeFamily::CodeClass);
    EXPECT_EQ(barTypeInfo(kQRCode).family, BarcodeFamily::Matrix);
}

TEST(BarcodeTypes, MenuListsEveryTypeOnceInReadingOrder) {
    const auto& items = barTypeMenuItems();
    std::set<int> tags;
    std::vector<std::string> titles;
    for (const BarTypeMenuItem& item : items) {
        tags.insert(item.tag);
        EXPECT_EQ(item.title, barTypeInfo(item.tag).name);
        titles.emplace_back(item.title);
    }
    // The set drops duplicates, so 63 different tags with 1 as the lowest and 63 as the highest
    // leave no type out.
    EXPECT_EQ(tags.size(), 63u);
    EXPECT_EQ(*tags.begin(), 1);
    EXPECT_EQ(*tags.rbegin(), 63);
    // A title that is not in the menu gets the position past the end, so it cannot pass as coming
    // before its successor.
    auto at = [&](std::string_view title) { return std::find(titles.begin(), titles.end(), title) - titles.begin(); };
    // Numbers by value, letters without regard to case, shorter names first.
    const char* ordered[] = {"Aztec Code", "Code 11",         "Code 32", "Code 39",  "Code 39 Full ASCII",
                             "Code 93",    "Code 128",        "Code 128 A", "EAN-8", "EAN-13",
                             "Matrix 2 of 5", "Micro QR Code", "MSI",     "QR Code"};
    // Comparing neighbours is enough to prove the whole sequence. "EAN-8" before "EAN-13" is the
    // telling pair, since plain text order would put the 1 first.
    for (std::size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_LT(at(ordered[i - 1]), at(ordered[i])) << ordered[i - 1] << " before " << ordered[i];
    EXPECT_EQ(titles.front(), "Aztec Code");
}

TEST(BarcodeTypes, SetsHoldTheirTypes) {
    auto members = [](bool (*in)(int)) {
        std::string s;
        // The loop goes one step beyond the table at both ends, so 0 and 64 must belong to no set.
        // Joining the members into one string makes a failure show the whole set at once.
        for (int t = 0; t <= 64; ++t)
            if (in(t)) s += std::to_string(t) + " ";
        return s;
    };
    EXPECT_EQ(members(isTextOnlyCapableType),
              "6 7 8 9 10 11 12 13 14 15 16 17 18 19 21 26 27 28 31 32 33 34 35 36 37 44 51 60 61 62 63 ");
    EXPECT_EQ(members(isResizableType), "22 25 29 43 45 48 50 ");
    // These seven types are also in the fixed-ratio set below, which adds 33 and 51: those two
    // keep their ratio without being resizable.
    EXPECT_EQ(members(isFixedRatioType), "22 25 29 33 43 45 48 50 51 ");
    EXPECT_EQ(members(isTextAlignmentType), "6 7 8 13 14 15 16 17 18 19 21 26 27 28 30 31 32 33 34 35 36 37 39 40 "
                                            "41 42 44 46 47 49 51 52 54 55 56 57 58 59 ");
    EXPECT_EQ(members(isImageOverlayType), "25 50 ");
    EXPECT_EQ(members(isBlankLineRecordType), "22 25 48 50 ");
    // The sets the encoders ask: the text with "(01)" or "(00)" (DataBar
    // Omnidirectional, Stacked, Stacked Omnidirectional and Limited, SSCC-18,
    // EAN-14), the bookland EAN-13s, and the GS1 data in Code 128.
    auto withAbility = [](std::uint64_t ability) {
        std::string s;
        for (int t = 0; t <= 64; ++t)
            if (barTypeHas(t, ability)) s += std::to_string(t) + " ";
        return s;
    };
    EXPECT_EQ(withAbility(BarAbility::BracketedAI), "32 33 34 35 41 42 ");
    EXPECT_EQ(withAbility(BarAbility::Bookland), "13 14 21 28 44 ");
    EXPECT_EQ(withAbility(BarAbility::GS1Code128), "30 41 42 ");
    // The Code 39 types, whose start and stop characters count in the text's spacing.
    EXPECT_EQ(withAbility(BarAbility::CharGap), "7 39 40 46 52 ");
}

}  // namespace
