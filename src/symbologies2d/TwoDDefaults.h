#pragma once
// The user defaults that the QR, Aztec and PDF417 adapters read:
// "QRCodeErrorLevel", "pdf417CorrectionLevel", "pdf417CompactMode" and
// "pdf417CompactStyle", all integers.

#include <functional>
#include <optional>
#include <string_view>

class TwoDDefaults {
public:
    // The integer stored under `key`, nothing when the key is absent or holds
    // no number.
    using Reader = std::function<std::optional<long>(std::string_view key)>;

    static std::optional<long> integerForKey(std::string_view key);
    // Replaces where the values come from (an empty reader restores the user
    // defaults).
    static void setReader(Reader reader);
};
