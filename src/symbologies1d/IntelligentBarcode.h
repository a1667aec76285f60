#pragma once
// USPS Intelligent Mail (type 23): 65 four-state bars from a 20-digit tracking
// code and a routing code of 0, 5, 9 or 11 digits, after USPS-B-3200.

#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct EngineContext;

inline constexpr std::string_view kIntelligentMailLengthMessage = "20, 25, 29, or 31 digits allowed";
// The barcode identifier's second digit is read in base 5: 5 to 9 would print
// the bars of another tracking code, so such data is refused.
inline constexpr std::string_view kIntelligentMailIdentifierMessage =
    "The second digit of the barcode identifier must be 0 to 4";

enum class IntelligentMailError { None, Length, Identifier };

struct IntelligentMailResult {
    IntelligentMailError error = IntelligentMailError::Length;
    std::string bars;  // 65 letters F, A, D, T, bar 1 first; empty on error
};

// The frame check sequence over the 13 bytes of the 102-bit value, most
// significant byte first (of which only the 6 low bits count).
unsigned intelligentMailCRC11(const std::uint8_t bytes[13]);
IntelligentMailResult encodeIntelligentMail(std::string_view text);
// The N-of-13 character tables of USPS-B-3200 as their rule builds them.
const std::array<std::uint16_t, 1287>& intelligentMail5of13Table();
const std::array<std::uint16_t, 78>& intelligentMail2of13Table();

class IntelligentBarcode {
public:
    // Encodes the text and keeps the bars (65 letters), or none when the text
    // is invalid; the previous bars are released.
    const std::string* Bars(std::string_view text);
    // Draws the bars, or the message, in the rectangle.
    void drawRect(EngineContext& engine, const RectF& r) const;
    // The frame: origin 0, 0; 0.30 + 65/22 by 0.16 + 0.165 inches at the resolution.
    static RectF getRect(long resolution);

    const std::string* encoded() const { return _encoded ? &*_encoded : nullptr; }

private:
    std::optional<std::string> _encoded;
    IntelligentMailError _error = IntelligentMailError::Length;
};
