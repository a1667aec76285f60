#pragma once
// What a barcode draws in place of its symbol when the data cannot be encoded:
// the engine's per-type error text, a symbol class's own message, the DataBar
// drawer's failure text, the GS1 checker's reason, or the type's error text for
// a 2-D symbol without data. Found without drawing anything, for the tools and
// checks that must tell a refused symbol from a drawn one.

#include "barcodeengine/LinearEngine.h"

#include <optional>
#include <string>

// The message for the record's data (the record in the object's units, as a
// barcode object holds it), or none when the symbol draws. Types whose own
// text is empty answer "<type name>: invalid data". Failures that only the
// encoder finds while drawing (a QR, Aztec or PDF417 symbol that cannot hold
// the data, a Micro QR beyond its capacity) are not found here: the object
// raises its alert or message for those.
std::optional<std::string> refusedDataMessage(const TBarInfo& record, BarcodeDrawingHost* barcode);
