/*
 * Moves data in and out of the record, keeping the buffer, strlength and the length byte in step.
 */
#include "barcodeengine/TBarInfo.h"

#include "platform/Utf8.h"

#include <algorithm>


void TBarInfo::setData(std::string_view bytes) {
    const std::size_t n = utf8SafeCut(bytes, kBarDataCapacity);
    // The buffer is cleared before the copy, so `bytes` must not point into this record's own
    // BarStr.
    std::fill(std::begin(BarStr), std::end(BarStr), 0);
    moveBytes(bytes.data(), BarStr + 1, n);
    strlength = static_cast<std::int64_t>(n);
    BarStr[0] = static_cast<unsigned char>(std::min<std::size_t>(n, 255));
}

std::string TBarInfo::data() const {
    // Clamped because strlength is a public field: a value outside the capacity must not read past
    // BarStr.
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(strlength, 0, kBarDataCapacity));
    return std::string(reinterpret_cast<const char*>(BarStr + 1), n);
}

std::string TBarInfo::shortData() const { return std::string(reinterpret_cast<const char*>(BarStr + 1), BarStr[0]); }
