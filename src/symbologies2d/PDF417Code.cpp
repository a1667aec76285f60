#include "symbologies2d/PDF417Code.h"

#include "platform/Settings.h"

#include <algorithm>

void PDF417Code::initWithData(std::optional<std::string_view> text) {
    TwoDCode::initWithData(text);
    // Absent keys read as 0.
    Settings& settings = Settings::standard();
    _level = settings.integerForKey("pdf417CorrectionLevel");
    _mode = settings.integerForKey("pdf417CompactMode");
    _compact = settings.integerForKey("pdf417CompactStyle");
}

std::optional<ModuleGrid> PDF417Code::codeImageWithData() const {
    if (!data()) return std::nullopt;
    PDF417Options options;
    options.correctionLevel = static_cast<int>(std::clamp<std::int64_t>(_level, 0, 8));
    options.compactionMode = static_cast<int>(std::clamp<std::int64_t>(_mode, 0, 3));
    options.compact = _compact != 0;
    return MatrixGenerator::pdf417(*data(), options);
}
