/*
 * Reads the window's size from the settings and writes it back under the same keys; a stored size
 * that fails a check is refused as a whole, not adjusted.
 */
#include "canvas/WindowFrame.h"

#include "platform/Settings.h"

#include <cmath>

namespace {
constexpr const char* kKey = "Stripwise";
}

std::optional<WindowFrame> storedWindowFrame(const Settings& settings, SizeF monitor) {
    const PlistDictionary stored = settings.dictionaryForKey(kKey);
    const PropertyList* width = stored.find("Width");
    const PropertyList* height = stored.find("Height");
    if (!width || !height || !width->isNumber() || !height->isNumber()) return std::nullopt;
    const double w = width->asReal(), h = height->asReal();
    // NaN would pass the range tests below, since its comparisons are all false.
    if (!std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
    if (w < WindowFrame::kMinimumWidth || h < WindowFrame::kMinimumHeight) return std::nullopt;
    if (monitor.width > 0 && monitor.height > 0 && (w > monitor.width || h > monitor.height)) return std::nullopt;
    WindowFrame frame;
    // Fractions are cut off: 1024.9 becomes 1024. The minimum was tested before, so 639.9 is
    // already refused.
    frame.width = static_cast<int>(w);
    frame.height = static_cast<int>(h);
    const PropertyList* maximized = stored.find("Maximized");
    // A missing or non-boolean value reads as not maximized and doesn't cost the stored size.
    frame.maximized = maximized && maximized->isBoolean() && maximized->asBool();
    return frame;
}

void storeWindowFrame(Settings& settings, const WindowFrame& frame) {
    settings.setObject(PropertyList::makeDictionary({{"Width", frame.width},
                                                     {"Height", frame.height},
                                                     {"Maximized", frame.maximized}}),
                       kKey);
}
