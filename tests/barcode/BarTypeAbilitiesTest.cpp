// The type table's ability columns held against what the barcode object
// draws: the panels offer a control, and the object chooses a drawing path,
// by these columns, so a type marked wrongly shows a control that does
// nothing or hides one that matters. Each ability that can be seen in the
// picture is checked on the drawn symbol for the types that have it (and,
// where a type lacks it and the picture can tell, for those too); whether a
// symbol is two-dimensional is judged by zxing-cpp.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "EveryTypeCases.h"
#include "SymbolDecoding.h"

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Data each type draws a symbol for (as a user types it); types without a
// row here are not drawn by these tests.
struct Sample {
    int type;
    const char* data;
};
const Sample kSamples[] = {
    {kPostnet, "12345"},
    {kFIMA, ""},
    {kFIMB, ""},
    {kFIMC, ""},
    {kBarField, ""},
    {kInterleaved2of5, "1234567"},
    {kCode39, "CODE39"},
    {kEAN13, "590123412345"},
    {kCodabar, "12345"},
    {kCode11, "123-45"},
    {kCode93, "CODE93"},
    {kMSI, "1234567"},
    {kJapanPost, "1500013-1-1"},
    {kDataMatrix, "Stripwise 22"},
    {kIntelligentMail, "01234567094987654321"},
    {kPharmacode, "1234"},
    {kQRCode, "https://example.com/label?id=25"},
    {kMicroQR, "12345"},
    {kCode128Auto, "Label 0001234"},
    {kDataBarOmni, "0950110153000"},
    {kDataBarStacked, "0950110153000"},
    {kPlanet, "12345678901"},
    {kCode39Mod10, "1234"},
    {kCode39FullASCII, "Ab1"},
    {kPDF417, "PDF417 label data"},
    {kAztec, "Aztec on a label"},
    {kPZN, "123456"},
    {kInterleaved2of5Check, "123456789"},
    {kGS1DataMatrix, "(01)09501101530003(10)AB12"},
    {kGS1QRCode, "(01)09501101530003(10)AB12"},
    {kCode32, "12345678"},
    {kRM4SCC, "SN34RD1A"},
    {kKIX, "2500GG30250"},
    {kIdentcode, "12345678901"},
    {kLeitcode, "1234567890123"},
    {kIndustrial2of5, "123456"},
    {kMatrix2of5, "123456"},
    {kIATA2of5, "123456"},
    {kDatalogic2of5, "123456"},
};

const char* sampleData(int type) {
    for (const Sample& s : kSamples)
        if (s.type == type) return s.data;
    return nullptr;
}

std::string typeName(int type) { return std::string(barTypeInfo(type).name) + " (type " + std::to_string(type) + ")"; }

class BarTypeAbilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { forgetBarcodeDefaults(); }
    void TearDown() override { forgetBarcodeDefaults(); }

    // The type drawn by a new barcode object at 300 dpi with its sample data,
    // the human-readable text off, after `edit` has changed the record.
    GreyImage draw(int type, const std::function<void(TBarInfo&)>& edit = {}) {
        SetUp();  // a new barcode takes the type and dimensions the last one wrote back
        ColorBarcode barcode({kMargin, kMargin, 0, 0});
        TBarInfo record = barcode.getBarInfo();
        record.type = static_cast<std::int16_t>(type);
        record.setData(sampleData(type));
        record.HRT = 0;
        if (edit) edit(record);
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        return drawToGrey(barcode, 300);
    }
};

bool samePicture(const GreyImage& a, const GreyImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Width and height in pixels of the box around every dark pixel.
std::pair<int, int> inkExtent(const GreyImage& image) {
    const std::optional<RectF> ink = inkPixels(image);
    return ink ? std::pair{static_cast<int>(ink->width), static_cast<int>(ink->height)} : std::pair{0, 0};
}

// The formats zxing-cpp itself counts as two-dimensional or as linear.
bool zxingCallsIt(ZXing::BarcodeFormat kind, const std::string& format) {
    const ZXing::BarcodeFormat read = ZXing::BarcodeFormatFromString(format);
    return read != ZXing::BarcodeFormat::None && ZXing::BarcodeFormats(kind).testFlag(read);
}

TEST_F(BarTypeAbilitiesTest, MatrixFamilyDrawsTwoDimensionalSymbolsAndTheOthersLinearOnes) {
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        if (!isBarTypeOfFamily(type, BarcodeFamily::Matrix)) continue;
        SCOPED_TRACE(typeName(type));
        ASSERT_NE(sampleData(type), nullptr) << "every 2-D type has sample data";
        const DecodedSymbol read = decodeWithZXing(draw(type));
        EXPECT_TRUE(zxingCallsIt(ZXing::BarcodeFormat::MatrixCodes, read.format)) << "read as \"" << read.format << "\"";
    }
    // A symbol of each other family that zxing-cpp reads, the stacked DataBar
    // among them, is linear to it.
    for (int type : {kInterleaved2of5, kEAN13, kCode128Auto, kDataBarOmni, kDataBarStacked}) {
        SCOPED_TRACE(typeName(type));
        EXPECT_FALSE(isBarTypeOfFamily(type, BarcodeFamily::Matrix));
        const DecodedSymbol read = decodeWithZXing(draw(type));
        EXPECT_TRUE(zxingCallsIt(ZXing::BarcodeFormat::LinearCodes, read.format)) << "read as \"" << read.format << "\"";
    }
}

TEST_F(BarTypeAbilitiesTest, SquareSymbolsAreSquareAndTheOther2DSymbolsAreNot) {
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        if (!isBarTypeOfFamily(type, BarcodeFamily::Matrix)) continue;
        SCOPED_TRACE(typeName(type));
        const auto [width, height] = inkExtent(draw(type));
        ASSERT_GT(width, 0);
        const double ratio = static_cast<double>(std::max(width, height)) / std::min(width, height);
        if (barTypeHas(type, BarAbility::SquareSymbol))
            EXPECT_LT(ratio, 1.05) << width << " x " << height;
        else
            EXPECT_GT(ratio, 1.25) << width << " x " << height;
    }
}

TEST_F(BarTypeAbilitiesTest, TypesWithoutDataDrawTheSameWhateverTheData) {
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        if (!barTypeHas(type, BarAbility::NoData)) continue;
        SCOPED_TRACE(typeName(type));
        const GreyImage plain = draw(type);
        EXPECT_TRUE(std::any_of(plain.pixels.begin(), plain.pixels.end(), [](std::uint8_t p) { return p < 128; }));
        EXPECT_TRUE(samePicture(plain, draw(type, [](TBarInfo& r) { r.setData("98765"); })));
        EXPECT_FALSE(barTypeTakesData(type));
    }
}

// Types with the HRT ability print a text line when it is switched on; the
// others draw the same picture either way, so the panel rightly offers no switch.
// PDF417 is offered the switch with the dimensions it shares with the linear
// types, but the symbol prints no text.
TEST_F(BarTypeAbilitiesTest, TheTextSwitchShowsExactlyForTypesThatPrintText) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(typeName(s.type));
        const bool differs = !samePicture(draw(s.type), draw(s.type, [](TBarInfo& r) { r.HRT = 1; }));
        EXPECT_EQ(differs, barTypeHas(s.type, BarAbility::HRT) && s.type != kPDF417);
    }
}

// The options the panel offers for a type change its symbol.
TEST_F(BarTypeAbilitiesTest, OfferedOptionsChangeTheSymbol) {
    // The option off and on (a new barcode computes its check symbol).
    struct Case {
        std::uint64_t ability;
        const char* option;
        std::function<void(TBarInfo&)> off, on;
    };
    const Case cases[] = {
        {BarAbility::CheckSymbol, "check symbol", [](TBarInfo& r) { r.CheckSymb = 0; },
         [](TBarInfo& r) { r.CheckSymb = 1; }},
        {BarAbility::Bearers, "bearer bars", [](TBarInfo& r) { r.bearers = 0; }, [](TBarInfo& r) { r.bearers = 1; }},
        {BarAbility::CharGap, "character gap", [](TBarInfo& r) { r.chargap = 0; }, [](TBarInfo& r) { r.chargap = 3; }},
    };
    for (const Case& c : cases) {
        int checked = 0;
        for (int type = kFirstBarType; type <= kLastBarType; ++type) {
            if (!barTypeHas(type, c.ability)) continue;
            SCOPED_TRACE(typeName(type) + ", " + c.option);
            ASSERT_NE(sampleData(type), nullptr) << "every type offering the option has sample data";
            EXPECT_FALSE(samePicture(draw(type, c.off), draw(type, c.on)));
            ++checked;
        }
        EXPECT_GT(checked, 0) << c.option;
    }
}

}  // namespace
