// Every symbology type 1 to 63 drawn by a new barcode object into a 300 dpi
// grey picture, with the settings of a new barcode, and read back by the free
// decoders that know the symbology (zxing-cpp, zbar, libdmtx).

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "barcode/RefusedData.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "SymbolDecoding.h"

#include <dmtx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace {

// Which free decoders read a type.
enum Reader : unsigned {
    kNoReader = 0,
    kZXing = 1,
    kZBar = 2,
    kDmtx = 4,
};

struct TypeCase {
    int type;
    std::string data;      // as a user types it
    unsigned readers;      // the decoders that must read it back
    std::string expected;  // what they read (GS1 texts without brackets and GS bytes)
    const char* note;      // why a decoder is missing from the readers ("" when none is)
    std::string zxingText = {};  // when zxing-cpp reads something else than `expected`
    std::string zbarText = {};   // when zbar does
};

const char* const kNoFreeDecoder = "no free decoder reads this type";
const char* const kNoData = "a mark without data: nothing to decode";
// zxing-cpp 1.4 reports the GTIN of DataBar without its application identifier.
const char* const kGTIN = "09501101530003";

// One row per type, in type order.
const TypeCase kTypes[] = {
    {kPostnet, "12345", kNoReader, "", kNoFreeDecoder},
    {kFIMA, "", kNoReader, "", kNoData},
    {kFIMB, "", kNoReader, "", kNoData},
    {kFIMC, "", kNoReader, "", kNoData},
    {kBarField, "", kNoReader, "", kNoData},
    {kInterleaved2of5, "1234567", kZXing | kZBar, "12345670", ""},
    {kCode39, "CODE39", kZXing | kZBar, "CODE39W", ""},
    {kCode128B, "Hello, World!", kZXing | kZBar, "Hello, World!", ""},
    {kUPCA, "03600029145", kZXing | kZBar, "036000291452", ""},
    {kUPCE, "123456", kZXing | kZBar, "01234565", ""},
    {kEAN13, "590123412345", kZXing | kZBar, "5901234123457", ""},
    {kEAN8, "9638507", kZXing | kZBar, "96385074", ""},
    {kISBN, "030640615", kZXing | kZBar, "9780306406157", ""},
    {kISSN, "0317847", kZXing | kZBar, "9770317847001", ""},
    {kCodabar, "12345", kZXing | kZBar, "A123455A", ""},
    {kITF14Bearer, "1234567890123", kZXing | kZBar, "12345678901231", ""},
    {kCode11, "123-45", kNoReader, "", kNoFreeDecoder},
    // Code 93 takes the width adjustment once per module of a bar, which
    // zxing-cpp's stricter element ratios do not accept at -2 mil.
    {kCode93, "CODE93", kZBar, "CODE93", "zxing-cpp does not read it at -2 mil"},
    {kMSI, "1234567", kNoReader, "", kNoFreeDecoder},
    {kJapanPost, "1500013-1-1", kNoReader, "", kNoFreeDecoder},
    {kISBNPrefixText, "030640615", kZXing | kZBar, "9780306406157", ""},
    {kDataMatrix, "Stripwise 22", kZXing | kDmtx, "Stripwise 22", "zbar has no Data Matrix reader"},
    {kIntelligentMail, "01234567094987654321", kNoReader, "", kNoFreeDecoder},
    {kPharmacode, "1234", kNoReader, "", kNoFreeDecoder},
    {kQRCode, "https://example.com/label?id=25", kZXing | kZBar, "https://example.com/label?id=25", ""},
    {kCode128A, "HELLO 123", kZXing | kZBar, "HELLO 123", ""},
    {kCode128C, "12345678", kZXing | kZBar, "12345678", ""},
    {kISMN, "34524680", kZXing | kZBar, "9790345246805", ""},
    {kMicroQR, "12345", kZXing, "12345", "zbar has no Micro QR reader"},
    {kGS1_128, "(01)09501101530003(10)AB12", kZXing | kZBar, "0109501101530003" "10AB12", ""},
    {kCode128Auto, "Label 0001234", kZXing | kZBar, "Label 0001234", ""},
    {kDataBarOmni, "0950110153000", kZXing | kZBar, "0109501101530003", "", kGTIN},
    {kDataBarStacked, "0950110153000", kZXing | kZBar, "0109501101530003", "", kGTIN},
    {kDataBarStackedOmni, "0950110153000", kZXing | kZBar, "0109501101530003", "", kGTIN},
    {kDataBarLimited, "0950110153000", kNoReader, "", kNoFreeDecoder},
    {kDataBarExpanded, "(01)09501101530003(10)AB12", kZXing | kZBar, "0109501101530003" "10AB12", ""},
    {kDataBarExpandedStacked, "(01)09501101530003(10)AB12", kZXing | kZBar, "0109501101530003" "10AB12", ""},
    {kPlanet, "12345678901", kNoReader, "", kNoFreeDecoder},
    {kCode39Mod10, "1234", kZXing | kZBar, "12346", ""},
    // zbar reads the Code 39 characters without the Full ASCII pairs.
    {kCode39FullASCII, "Ab1", kZXing | kZBar, "Ab1K", "", "", "A+B1K"},
    {kSSCC18, "37610425002123456", kZXing | kZBar, "00376104250021234569", ""},
    {kEAN14, "0950110153000", kZXing | kZBar, "0109501101530003", ""},
    {kPDF417, "PDF417 label data", kZXing, "PDF417 label data", "zbar's PDF417 reader does not decode"},
    {kISBNBothTexts, "030640615", kZXing | kZBar, "9780306406157", ""},
    {kAztec, "Aztec on a label", kZXing, "Aztec on a label", "zbar has no Aztec reader"},
    {kPZN, "123456", kZXing | kZBar, "-1234562", ""},
    {kInterleaved2of5Check, "123456789", kZXing | kZBar, "1234567897", ""},
    {kGS1DataMatrix, "(01)09501101530003(10)AB12", kZXing | kDmtx, "0109501101530003" "10AB12",
     "zbar has no Data Matrix reader"},
    {kITF14, "1234567890123", kZXing | kZBar, "12345678901231", ""},
    {kGS1QRCode, "(01)09501101530003(10)AB12", kZXing | kZBar, "0109501101530003" "10AB12", ""},
    {kDataBarTruncated, "0950110153000", kZXing | kZBar, "0109501101530003", "", kGTIN},
    {kCode32, "12345678", kZXing | kZBar, "3PRM8N", ""},
    {kPharmacode2, "1234", kNoReader, "", kNoFreeDecoder},
    {kTelepen, "Telepen 54", kNoReader, "", kNoFreeDecoder},
    {kTelepenNumeric, "1234567890", kNoReader, "", kNoFreeDecoder},
    {kRM4SCC, "SN34RD1A", kNoReader, "", kNoFreeDecoder},
    {kKIX, "2500GG30250", kNoReader, "", kNoFreeDecoder},
    {kIdentcode, "12345678901", kZXing | kZBar, "123456789016", ""},
    {kLeitcode, "1234567890123", kZXing | kZBar, "12345678901236", ""},
    {kIndustrial2of5, "123456", kNoReader, "", kNoFreeDecoder},
    {kMatrix2of5, "123456", kNoReader, "", kNoFreeDecoder},
    {kIATA2of5, "123456", kNoReader, "", kNoFreeDecoder},
    {kDatalogic2of5, "123456", kNoReader, "", kNoFreeDecoder},
};

constexpr double kMargin = 20;  // points of white around the frame

GreyImage drawToGrey(ColorBarcode& barcode, double dpi) {
    const RectF frame = barcode.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    auto ctx = DrawingContext::forImage(SizeF{frame.x + frame.width + kMargin, frame.y + frame.height + kMargin}, dpi, &white);
    GreyImage image;
    if (!ctx) return image;
    barcode.drawFrame(*ctx, nullptr, frame, false);
    image.width = ctx->pixelWidth();
    image.height = ctx->pixelHeight();
    image.pixels = ctx->greyscalePixels();
    return image;
}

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
    void SetUp() override {
        for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName",
                                "charSpace", "textAlign", "itf14TextGroups", "New Line Terminator Mode", "useCMYK"})
            Settings::standard().removeObjectForKey(key);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(ColorBarcodeAllTypesTest, TheTableHoldsEveryTypeOnce) {
    std::array<int, kLastBarType + 1> seen{};
    for (const TypeCase& c : kTypes) {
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
    for (const TypeCase& c : kTypes) {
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
