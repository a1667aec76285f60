/*
 * Passes the record to its type's symbology family and returns that family's refusal, if any, as
 * the message.
 */
#include "barcode/RefusedData.h"

#include "barcode/BarcodeDefaults.h"
#include "barcode/SymbologyFamilies.h"
#include "barcodeengine/BarcodeTypes.h"

std::optional<std::string> refusedDataMessage(const TBarInfo& record, BarcodeDrawingHost* barcode) {
    const SymbologyFamily* family = symbologyFamilyOf(record.type);
    // This also protects barTypeInfo below, which throws for a type outside the table.
    if (!family) return std::nullopt;
    const BarcodeSettings settings = currentBarcodeSettings();
    std::optional<std::string> refused = family->refusal(SymbolInput{record, barcode, settings, {}});
    // A type without a text of its own is named.
    if (refused && refused->empty()) return std::string(barTypeInfo(record.type).name) + ": invalid data";
    return refused;
}
