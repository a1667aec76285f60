#pragma once
// PDF417 symbols for the barcode object. The correction level, compaction mode
// and compact style come from the user defaults "pdf417CorrectionLevel",
// "pdf417CompactMode" and "pdf417CompactStyle" (0 when absent), taken once
// when the data is set with the settings.

#include "barcodeengine/BarcodeSettings.h"
#include "symbologies2d/TwoDCode.h"

#include <cstdint>

class PDF417Code : public TwoDCode {
public:
    // The data alone: level, mode and style 0.
    void initWithData(std::optional<std::string_view> text) override;
    // The data with the options of `settings`.
    void initWithData(std::optional<std::string_view> text, const BarcodeSettings& settings);

    std::int64_t level() const { return _level; }
    void setLevel(std::int64_t level) { _level = level; }
    std::int64_t mode() const { return _mode; }
    void setMode(std::int64_t mode) { _mode = mode; }
    std::int64_t compact() const { return _compact; }
    void setCompact(std::int64_t compact) { _compact = compact; }

    // Error correction `level` (clamped to 0 to 8), compact PDF417 when
    // `compact` is non-zero.
    std::optional<ModuleGrid> codeImageWithData() const override;

private:
    std::int64_t _level = 0;
    std::int64_t _mode = 0;
    std::int64_t _compact = 0;
};
