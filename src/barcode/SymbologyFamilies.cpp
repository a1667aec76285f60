/*
 * Maps a type number to the family object that handles it, by way of the type table.
 */
#include "barcode/SymbologyFamilies.h"

#include "barcodeengine/BarcodeTypes.h"
#include "symbologies1d/ClassSymbols.h"
#include "symbologies1d/LinearDispatch.h"

const SymbologyFamily* symbologyFamilyOf(int type) {
    // Must come first: barTypeInfo throws for a number outside the table.
    if (!isValidBarType(type)) return nullptr;
    switch (barTypeInfo(type).family) {
    case BarcodeFamily::Engine: return &linearEngineFamily();
    case BarcodeFamily::CodeClass:
    case BarcodeFamily::SymbolClass: return &classSymbolFamily();
    case BarcodeFamily::DataBar: return &dataBarFamily();
    case BarcodeFamily::Matrix: return &matrixFamily();
    }
    return nullptr;
}
