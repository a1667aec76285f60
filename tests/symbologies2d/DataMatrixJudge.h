#pragma once
// Reads Data Matrix symbols back with two independent readers, zxing-cpp and
// libdmtx. The module bitmap of an encoder is turned straight into a grey
// picture (no drawing library involved), a few pixels per module with a light
// quiet zone around it.

#include "symbologies2d/CDataMatrix.h"

#include <optional>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>
#include <dmtx.h>

struct DataMatrixPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // 8-bit grey, 0 black, top row first
};

inline DataMatrixPicture pictureOf(const CDataMatrix& dm, int modulePixels = 3, int quietModules = 2) {
    DataMatrixPicture picture;
    picture.width = (dm.symbolCols() + 2 * quietModules) * modulePixels;
    picture.height = (dm.symbolRows() + 2 * quietModules) * modulePixels;
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 255);
    for (int r = 0; r < dm.symbolRows(); ++r)
        for (int c = 0; c < dm.symbolCols(); ++c)
            if (dm.module(r, c))
                for (int y = 0; y < modulePixels; ++y)
                    for (int x = 0; x < modulePixels; ++x)
                        picture.pixels[static_cast<std::size_t>(((r + quietModules) * modulePixels + y) * picture.width +
                                                                (c + quietModules) * modulePixels + x)] = 0;
    return picture;
}

struct DataMatrixReading {
    std::string bytes;                // content; FNC1 after the first position reads as GS (29)
    std::string symbologyIdentifier;  // zxing only: "]d1", "]d2" for GS1
};

// `pure`: one upright symbol with whole-pixel modules on a clean background,
// as `pictureOf` makes them; anything drawn by the drawing layer needs the
// full detector.
inline std::optional<DataMatrixReading> readWithZXing(const DataMatrixPicture& picture, bool pure = true) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setIsPure(pure);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid()) return std::nullopt;
    DataMatrixReading reading;
    reading.bytes.assign(result.bytes().begin(), result.bytes().end());
    reading.symbologyIdentifier = result.symbologyIdentifier();
    return reading;
}

inline std::optional<DataMatrixReading> readWithDmtx(const DataMatrixPicture& picture, int expectedSizeIndex = -1) {
    // libdmtx keeps a pointer to the pixels; the picture outlives the image.
    DmtxImage* image = dmtxImageCreate(const_cast<unsigned char*>(picture.pixels.data()), picture.width,
                                       picture.height, DmtxPack8bppK);
    if (!image) return std::nullopt;
    std::optional<DataMatrixReading> reading;
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    if (decode) {
        if (expectedSizeIndex >= 0) dmtxDecodeSetProp(decode, DmtxPropSymbolSize, expectedSizeIndex);
        DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 5000);
        DmtxRegion* region = dmtxRegionFindNext(decode, &timeout);
        if (region) {
            DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined);
            if (message) {
                reading.emplace();
                reading->bytes.assign(reinterpret_cast<const char*>(message->output), message->outputIdx);
                dmtxMessageDestroy(&message);
            }
            dmtxRegionDestroy(&region);
        }
        dmtxDecodeDestroy(&decode);
    }
    dmtxImageDestroy(&image);
    return reading;
}
