#pragma once
// The program settings a symbol is measured and drawn with. The barcode object
// takes them from the user defaults once for each measure or draw and hands
// them to the engine and the encoders, which read no settings of their own.

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The integer user defaults the encoders and drawers read, as the barcode
// object copies them: text above the bars (Code 128 and others), the Codabar
// start and stop characters, equal-size UPC digits, the QR Code error level,
// the PDF417 options and the QR Code line-end mode.
inline constexpr std::string_view kBarcodeIntegerDefaultKeys[] = {
    "Code_128_HRT_above",    "codabarStart",       "codabarEnd",         "UPC_characters_Equal_Size",
    "QRCodeErrorLevel",      "pdf417CorrectionLevel", "pdf417CompactMode", "pdf417CompactStyle",
    "New Line Terminator Mode",
};

// The quiet zone of a program whose preferences never changed it, inches.
inline constexpr double kDefaultSpaceAroundBarcode = 1.0 / 18.0;

struct BarcodeSettings {
    // Quiet zone left free around every symbol on all four sides, inches
    // (the canvas's, which the preferences set from "spaceAroundBarcode").
    double spaceAroundBarcode = kDefaultSpaceAroundBarcode;
    // The integer defaults that are set, by key; an absent key is not set.
    std::map<std::string, long, std::less<>> integers;

    std::optional<long> integer(std::string_view key) const {
        const auto it = integers.find(key);
        if (it == integers.end()) return std::nullopt;
        return it->second;
    }
};
