#include "symbologies2d/PDF417Code.h"

#include "symbologies2d/TwoDDefaults.h"

#include <algorithm>

void PDF417Code::initWithData(std::optional<std::string_view> text) {
    TwoDCode::initWithData(text);
    _level = TwoDDefaults::integerForKey("pdf417CorrectionLevel").value_or(0);
    _mode = TwoDDefaults::integerForKey("pdf417CompactMode").value_or(0);
    _compact = TwoDDefaults::integerForKey("pdf417CompactStyle").value_or(0);
}

std::optional<ModuleGrid> PDF417Code::codeImageWithData() const {
    if (!data()) return std::nullopt;
    PDF417Options options;
    options.correctionLevel = static_cast<int>(std::clamp<std::int64_t>(_level, 0, 8));
    options.compactionMode = static_cast<int>(std::clamp<std::int64_t>(_mode, 0, 3));
    options.compact = _compact != 0;
    return MatrixGenerator::pdf417(*data(), options);
}
