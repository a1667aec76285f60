#pragma once
// The one place the barcode object finds how a type is measured, drawn and
// refused: the family the type table names for it (BarcodeTypes.h), mapped to
// the family's implementation (SymbologyFamily.h).

#include "barcodeengine/SymbologyFamily.h"

// The implementation for the type's family; null for a number outside the
// type table (a hostile document), which draws nothing.
const SymbologyFamily* symbologyFamilyOf(int type);

// The families implemented beside the barcode object (MatrixFamilies.cpp).
const SymbologyFamily& dataBarFamily();
const SymbologyFamily& matrixFamily();
