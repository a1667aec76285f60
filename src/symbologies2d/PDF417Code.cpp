/*
 * Keeps the text and three PDF417 settings, and turns them into a module grid on request through
 * MatrixGenerator::pdf417.
 */
#include "symbologies2d/PDF417Code.h"

#include <algorithm>

void PDF417Code::initWithData(std::optional<std::string_view> text) { TwoDCode::initWithData(text); }

void PDF417Code::initWithData(std::optional<std::string_view> text, const BarcodeSettings& settings) {
    TwoDCode::initWithData(text);
    // Absent keys read as 0.
    _level = settings.integer("pdf417CorrectionLevel").value_or(0);
    _mode = settings.integer("pdf417CompactMode").value_or(0);
    _compact = settings.integer("pdf417CompactStyle").value_or(0);
}

std::optional<ModuleGrid> PDF417Code::codeImageWithData() const {
    if (!data()) return std::nullopt;
    PDF417Options options;
    // Clamping comes before the narrowing cast, so a huge stored value cannot wrap into the range:
    // 4294967299 becomes 8, not 3.
    options.correctionLevel = static_cast<int>(std::clamp<std::int64_t>(_level, 0, 8));
    options.compactionMode = static_cast<int>(std::clamp<std::int64_t>(_mode, 0, 3));
    options.compact = _compact != 0;
    return MatrixGenerator::pdf417(*data(), options);
}
