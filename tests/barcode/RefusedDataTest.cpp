// The message a barcode draws in place of a symbol it cannot make, found for
// each family without drawing: engine, symbol classes, DataBar, GS1 checker,
// 2-D symbols without data.

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/RefusedData.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(RefusedData, EachFamilySaysWhatItDrawsInPlaceOfTheSymbol) {
    struct Case {
        int type;
        std::string data;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {kPostnet, "1", "5, 9 or 11 digits allowed"},
        {kCode39, "a!", "Code39 Incorrect Data"},
        {kUPCA, "12a", "please enter 11, 13 or 16 digits"},
        {kCode93, "\xC3\xA9", "Code93 Incorrect Data "},
        {kMSI, "A", "Digits allowed"},
        {kIntelligentMail, "12", "20, 25, 29, or 31 digits allowed"},
        {kIntelligentMail, "09234567094987654321", "The second digit of the barcode identifier must be 0 to 4"},
        {kTelepen, "\xC3\xA9", "ASCII characters allowed"},
        {kTelepenNumeric, "123", "Even number of digits allowed"},
        {kRM4SCC, "a!", "RM4SCC Barcode allows from 5 to 9 digits and uppercase letters"},
        {kPlanet, "12", "PLANET Barcode requires 11 or 13 digits"},
        {kPharmacode, "1", "values between 3 and 131070 allowed"},
        {kPharmacode2, "2", "values between 4 and 64570080 allowed"},
        {kDataBarOmni, "ABC", "Incorrect Data"},
        {kDataBarExpanded, "", "Incorrect Data"},
        {kGS1QRCode, "0109501101530003", "Incorrect Data, Application Identifier in round brackets required."},
        {kGS1DataMatrix, "0109501101530003", "Incorrect Data, Application Identifier in round brackets required."},
        {kQRCode, "", "Incorrect Data"},
        {kAztec, "", "Incorrect Data"},
        {kGS1QRCode, "", "GS1 QR Code: invalid data"},  // its own error text is empty
        // Symbols that draw.
        {kCode39, "CODE39", std::nullopt},
        {kFIMA, "", std::nullopt},
        {kTelepenNumeric, "1234", std::nullopt},
        {kDataBarOmni, "0950110153000", std::nullopt},
        {kGS1DataMatrix, "10ABC\x1D" "21XYZ", std::nullopt},  // raw GS1 data is encoded as it stands
        {kGS1QRCode, "(01)09501101530003", std::nullopt},
        {kMicroQR, "12345", std::nullopt},
        {kDataMatrix, "", std::nullopt},  // empty data encodes as the smallest symbol
    };
    PlainBarcodeHost host;
    for (const Case& c : cases) {
        const TBarInfo record = defaultBarcodeRecord(c.type, c.data);
        EXPECT_EQ(refusedDataMessage(record, &host), c.expected) << "type " << c.type << " \"" << c.data << "\"";
    }
}

}  // namespace
