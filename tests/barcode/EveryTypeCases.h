#pragma once
// Every symbology type with data a user types for it, what the free decoders
// read back from it, and why a decoder is missing: the one table of the tests
// that draw every type.

#include "objects/DrawingOptions.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "platform/DrawingContext.h"
#include "platform/Settings.h"

#include "SymbolDecoding.h"

#include <algorithm>
#include <optional>
#include <string>

// Removes what a barcode object writes back to the user defaults and a new
// one takes up (type, data, dimensions, font, text settings), so that every
// barcode a test makes starts alike.
inline void forgetBarcodeDefaults() {
    for (const char* key : {"BarcodeTag", "BarcodeDataString", "barH", "barW", "widthAdjust", "TextHeight", "fontName",
                            "charSpace", "textAlign", "itf14TextGroups", "New Line Terminator Mode", "useCMYK"})
        Settings::standard().removeObjectForKey(key);
}

inline constexpr double kMargin = 20;  // points of white around the frame

// The barcode as it draws itself in its frame, into a grey picture at `dpi`
// with `room` of white beyond the frame (kMargin unless given).
inline GreyImage drawToGrey(ColorBarcode& barcode, double dpi, SizeF room = SizeF{kMargin, kMargin}) {
    const RectF frame = barcode.frameBounds();
    const Colour white = Colour::calibratedWhite(1);
    auto ctx = DrawingContext::forImage(SizeF{frame.x + frame.width + room.width, frame.y + frame.height + room.height},
                                        dpi, &white);
    GreyImage image;
    if (!ctx) return image;
    barcode.drawFrame(*ctx, DrawingOptions::standalone(), frame, false);
    image.width = ctx->pixelWidth();
    image.height = ctx->pixelHeight();
    image.pixels = ctx->greyscalePixels();
    return image;
}

// The box around every dark pixel of a picture, in pixels (x, y, width,
// height); empty when nothing is dark.
inline std::optional<RectF> inkPixels(const GreyImage& image) {
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    return RectF{double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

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

inline constexpr const char* kNoFreeDecoder = "no free decoder reads this type";
inline constexpr const char* kNoData = "a mark without data: nothing to decode";
// zxing-cpp 1.4 reports the GTIN of DataBar without its application identifier.
inline constexpr const char* kGTIN = "09501101530003";

// One row per type, in type order.
inline const TypeCase kEveryType[] = {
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
