#include "barcodeengine/BarInfo.h"

BarInfo::BarInfo(const TBarInfo& record) : _record(record) {
    // The whole data area is kept, not only strlength bytes: a record read from
    // a document can carry a length byte above its typed length (UPC and EAN
    // data completed with the check digit), and those bytes must survive undo.
    _record.rotate = 0;
    _record.font.reset();
}
