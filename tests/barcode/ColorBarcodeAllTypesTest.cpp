// Every symbology type 1 to 63 drawn by a new barcode object into a 300 dpi
// grey picture, with the settings of a new barcode, and read back by the free
// decoders that know the symbology (zxing-cpp, zbar, libdmtx).

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "barcode/RefusedData.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "EveryTypeCases.h"
#include "SymbolDecoding.h"

#include <dmtx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace {

std::size_t darkPixels(const GreyImage& image) {
    return static_cast<std::size_t>(std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint8_t p) { return p < 128; }));
}

// GS1 texts compared without the decoders' brackets and GS separators.
std::string plainGS1(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '(' || c == ')' || c == '\x1D'; }),
               text.end());
    return text;
}

bool isGS1Type(int type) {
    switch (type) {
    case kGS1_128: case kSSCC18: case kEAN14: case kGS1DataMatrix: case kGS1QRCode:
    case kDataBarOmni: case kDataBarStacked: case kDataBarStackedOmni: case kDataBarLimited: case kDataBarExpanded:
    case kDataBarExpandedStacked: case kDataBarTruncated:
        return true;
    default:
        return false;
    }
}

std::string readWithDmtx(const GreyImage& image) {
    std::string text;
    std::unique_ptr<DmtxImage, void (*)(DmtxImage*)> picture(
        dmtxImageCreate(const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, DmtxPack8bppK),
        [](DmtxImage* p) { dmtxImageDestroy(&p); });
    if (!picture) return text;
    std::unique_ptr<DmtxDecode, void (*)(DmtxDecode*)> decode(dmtxDecodeCreate(picture.get(), 1),
                                                              [](DmtxDecode* d) { dmtxDecodeDestroy(&d); });
    if (!decode) return text;
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 5000);
    DmtxRegion* region = dmtxRegionFindNext(decode.get(), &timeout);
    if (!region) return text;
    if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode.get(), region, DmtxUndefined)) {
        text.assign(reinterpret_cast<const char*>(message->output), message->outputIdx);
        dmtxMessageDestroy(&message);
    }
    dmtxRegionDestroy(&region);
    return text;
}

class ColorBarcodeAllTypesTest : public ::testing::Test {
protected:
    void SetUp() override { forgetBarcodeDefaults(); }
    void TearDown() override { forgetBarcodeDefaults(); }
};

TEST_F(ColorBarcodeAllTypesTest, TheTableHoldsEveryTypeOnce) {
    std::array<int, kLastBarType + 1> seen{};
    for (const TypeCase& c : kEveryType) {
        ASSERT_TRUE(isValidBarType(c.type)) << c.type;
        ++seen[static_cast<std::size_t>(c.type)];
        // A type no decoder reads says why.
        if (c.readers == kNoReader) {
            EXPECT_NE(std::string(c.note), "") << c.type;
        }
    }
    for (int type = kFirstBarType; type <= kLastBarType; ++type) EXPECT_EQ(seen[static_cast<std::size_t>(type)], 1) << type;
}

TEST_F(ColorBarcodeAllTypesTest, EveryTypeDrawsAndReadsBack) {
    for (const TypeCase& c : kEveryType) {
        SCOPED_TRACE(std::string(barTypeInfo(c.type).name) + " (type " + std::to_string(c.type) + ")");
        SetUp();  // a new barcode takes the type and dimensions the last one wrote back
        ColorBarcode barcode({kMargin, kMargin, 0, 0});
        TBarInfo record = barcode.getBarInfo();
        record.type = static_cast<std::int16_t>(c.type);
        record.setData(c.data);
        barcode.setBarInfo(record);
        barcode.setDrawBarcode(true);
        // The symbol itself, not a message in its place (which would have ink too).
        EXPECT_EQ(refusedDataMessage(barcode.getBarInfo(), barcode.drawingHost()), std::nullopt);

        const GreyImage image = drawToGrey(barcode, 300);
        EXPECT_EQ(barcode.errorText(), "");
        EXPECT_FALSE(barcode.takeAlertSheet());
        EXPECT_GT(darkPixels(image), 0u);
        const RectF frame = barcode.frameBounds();
        EXPECT_GT(frame.width, 2 * ColorRect::kHandleWidth);
        EXPECT_GT(frame.height, 2 * ColorRect::kHandleWidth);

        auto judged = [&](std::string text) { return isGS1Type(c.type) ? plainGS1(std::move(text)) : text; };
        if (c.readers & kZXing) {
            EXPECT_EQ(judged(decodeWithZXing(image, c.type == kCode39FullASCII).text),
                      c.zxingText.empty() ? c.expected : c.zxingText)
                << "zxing-cpp";
        }
        if (c.readers & kZBar) {
            const auto symbols = decodeWithZBar(image);
            EXPECT_EQ(symbols.size(), 1u) << "zbar";
            if (!symbols.empty()) {
                EXPECT_EQ(judged(symbols[0].text), c.zbarText.empty() ? c.expected : c.zbarText) << "zbar";
            }
        }
        if (c.readers & kDmtx) {
            EXPECT_EQ(judged(readWithDmtx(image)), c.expected) << "libdmtx";
        }
    }
}

TEST_F(ColorBarcodeAllTypesTest, HostileDataNeverEscapesTheDrawing) {
    // Data a user may type or a merge file may hold: nothing, bytes that are
    // not UTF-8, the full 4095 bytes, control bytes, broken element strings
    // and composite parts. Every type draws something or its message, on
    // screen and for vector output, without an exception leaving the object.
    std::string letters;
    for (int i = 0; i < 4095; ++i) letters += static_cast<char>('A' + i % 26);
    const std::string samples[] = {
        "",
        "\xFF\xFE\xC3(12\x80",
        std::string(4095, '7'),
        letters,
        std::string("1\x00" "2\x1D" "3\n4\r", 9),
        "(",
        "(01)",
        ")(",
        "(01)095011015300031234567890",
        "(10)" + std::string(300, 'A'),
        "0950110153000|(21)ABC",
        "(01)09501101530003|",
        "|",
        "|(21)A",
        "(01)09501101530003(21)" + std::string(100, 'x') + "|(10)" + std::string(200, '1'),
    };
    for (int type = kFirstBarType; type <= kLastBarType; ++type) {
        for (const std::string& data : samples) {
            SetUp();
            ColorBarcode barcode({kMargin, kMargin, 0, 0});
            TBarInfo record = barcode.getBarInfo();
            record.type = static_cast<std::int16_t>(type);
            record.setData(data);
            EXPECT_NO_THROW(barcode.setBarInfo(record)) << type << " \"" << data.substr(0, 40) << "\"";
            barcode.setDrawBarcode(true);
            for (std::int64_t mode : {OutputScreen, OutputVector}) {
                barcode.setExport(mode);
                EXPECT_NO_THROW(drawToGrey(barcode, 18)) << type << " \"" << data.substr(0, 40) << "\"";
            }
            EXPECT_NO_THROW(refusedDataMessage(barcode.getBarInfo(), barcode.drawingHost()));
        }
    }
}

}  // namespace
