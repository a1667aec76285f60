// The quiet zone around barcodes comes to each barcode with the drawing value
// of the canvas or document host that holds it.

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "document/DocumentHost.h"

#include <gtest/gtest.h>

namespace {

DocumentHost hostWithZone(double inches) {
    DrawingOptions options;
    options.spaceAroundBarcode = inches;
    return DocumentHost(options);
}

// Two barcodes in two documents measure with the quiet zone each host gives
// them, whatever the other's is; without a host the zone is 1/18 inch.
TEST(QuietZone, EachBarcodeMeasuresWithTheZoneItsHostGives) {
    DocumentHost narrow = hostWithZone(0), wide = hostWithZone(0.25);
    TBarInfo record = ColorBarcode().getBarInfo();
    record.type = kCode128B;
    record.setData("A1");
    ColorBarcode alone(record, RectF{10, 10, 100, 50});
    ColorBarcode first(record, RectF{10, 10, 100, 50}), second(record, RectF{10, 10, 100, 50});
    first.setMainView(&narrow);
    second.setMainView(&wide);
    first.updateframeSize();
    second.updateframeSize();
    // The zone lies on both sides: 2 × 0.25 inch is 36 points.
    EXPECT_NEAR(second.frameBounds().width - first.frameBounds().width, 36, 1);
    EXPECT_NEAR(alone.frameBounds().width - first.frameBounds().width, 2 * 72.0 / 18, 1);
    first.setMainView(nullptr);
    second.setMainView(nullptr);
}

}  // namespace
