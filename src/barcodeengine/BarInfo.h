#pragma once
// An immutable snapshot of a barcode record for undo and for the barcode panel.
// It carries every field of TBarInfo but the rotation value and the font; the
// font travels beside it.

#include "barcodeengine/TBarInfo.h"

#include <memory>

class BarInfo {
public:
    explicit BarInfo(const TBarInfo& record);  // initWithBarInfo:

    std::unique_ptr<BarInfo> copy() const { return std::make_unique<BarInfo>(*this); }  // copyWithZone:
    // The record with rotate 0 and no font; the caller sets the font before use.
    TBarInfo getBarInfo() const { return _record; }

private:
    TBarInfo _record;
};
