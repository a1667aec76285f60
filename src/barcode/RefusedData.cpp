#include "barcode/RefusedData.h"

#include "barcode/BarcodeDefaults.h"
#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/ClassSymbols.h"
#include "symbologies1d/IntelligentBarcode.h"
#include "symbologies1d/KIX.h"
#include "symbologies1d/Planet.h"
#include "symbologies1d/RM4SCC.h"
#include "symbologies1d/Telepen.h"
#include "symbologies2d/GS1Datamatrix.h"
#include "symbologies2d/RSSBarcode.h"
#include "symbologies2d/TwoDSymbolDrawing.h"
#include "symbologies1d/LinearDispatch.h"

namespace {

bool isDataBarType(int type) { return isBarTypeOfFamily(type, BarcodeFamily::DataBar); }

// The message a symbol class draws in place of a symbol it refuses.
std::string classMessage(const TBarInfo& record) {
    TBarInfo copy = record;
    const std::string data = copy.shortData();
    switch (copy.type) {
    case kIntelligentMail:
        return std::string(encodeIntelligentMail(data).error == IntelligentMailError::Identifier
                               ? kIntelligentMailIdentifierMessage
                               : kIntelligentMailLengthMessage);
    case kPlanet: return std::string(kPlanetMessage);
    case kTelepen:
    case kTelepenNumeric: {
        Telepen telepen(&copy);
        telepen.setBarData(data);
        telepen.setMode(copy.type == kTelepenNumeric ? 2 : 1);
        return std::string(telepen.isValid() == 1 ? kTelepenASCIIMessage : kTelepenDigitsMessage);
    }
    case kRM4SCC: return RM4SCC(&copy).invalidMessage().value_or("");
    case kKIX: return KIX(&copy).invalidMessage().value_or("");
    default: return std::string(barcodeErrorText(copy.type));
    }
}

}  // namespace

std::optional<std::string> refusedDataMessage(const TBarInfo& record, BarcodeDrawingHost* barcode) {
    const int type = record.type;
    if (!isValidBarType(type)) return std::nullopt;
    const BarcodeSettings settings = currentBarcodeSettings();
    auto said = [type](std::string text) {
        return text.empty() ? std::string(barTypeInfo(type).name) + ": invalid data" : text;
    };
    if (linearSymbologyOps(type) || isClassSymbolType(type)) {
        if (symbolDataIsValid(record, barcode, settings)) return std::nullopt;
        return said(isClassSymbolType(type) ? classMessage(record) : std::string(barcodeErrorText(type)));
    }
    if (isDataBarType(type)) {
        // Measured as the barcode object measures it: text height in drawing units.
        EngineContext engine(barcode, nullptr, settings);
        TBarInfo copy = record;
        computeHRTMetrics(engine, copy, 72);
        copy.TextHeight *= engine.resolution;
        RSSBarcode code(&copy, engine);
        code.getBounds();  // the Expanded kinds find their failures here
        const std::string message = code.message();
        if (message.empty()) return std::nullopt;
        return message;
    }
    const std::string data = applyLineEndMode(record.data(), settings);
    // GS1 element strings are checked unless raw GS1 data (a GS after the
    // first byte) is encoded as it stands.
    if (type == kGS1DataMatrix && !(data.size() > 1 && data.find('\x1D', 1) != std::string::npos)) {
        if (const GS1Datamatrix gs1(data); gs1.errorReason()) return *gs1.errorReason();
    }
    // The 2-D types draw nothing for empty data, except Data Matrix, which
    // encodes it as its smallest symbol.
    if (data.empty() && type != kDataMatrix) return said(std::string(barcodeErrorText(type)));
    if (type == kGS1QRCode) {
        if (const GS1QRCode gs1(data); gs1.errorReason()) return *gs1.errorReason();
    }
    return std::nullopt;
}
