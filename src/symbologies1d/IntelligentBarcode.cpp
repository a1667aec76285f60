/*
 * Encodes a string of 20, 25, 29 or 31 digits as the 65 four-state bars of an Intelligent Mail
 * barcode and draws them. The digits are packed into one large integer, a CRC is taken over it,
 * and the integer is split into ten codewords that become 13-bit characters, whose bits are spread
 * over the bars. Bars runs this encoding and keeps either the bar letters or the error; drawRect
 * then draws whichever the last call left. So Bars has to run before drawRect, while getRect needs
 * no encoding.
 */
#include "symbologies1d/IntelligentBarcode.h"

#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/SymbolText.h"
#include "platform/Bundle.h"

#include <algorithm>
#include <bit>

namespace {

// USPS-B-3200 bar-to-character mapping in its published reverse form: entry
// 13·c + b names the bar position (1 to 65 descender, 66 to 130 ascender of
// bars 1 to 65) that bit b of character c drives.
constexpr std::array<std::uint8_t, 130> kCharacterBitToBar{
    67,  6,   78,  16,  86,  95,  34,  40,  45,  113, 117, 121, 62,  87,  18,  104, 41,  76,  57,  119, 115, 72,
    97,  2,   127, 26,  105, 35,  122, 52,  114, 7,   24,  82,  68,  63,  94,  44,  77,  112, 70,  100, 39,  30,
    107, 15,  125, 85,  10,  65,  54,  88,  20,  106, 46,  66,  8,   116, 29,  61,  99,  80,  90,  37,  123, 51,
    25,  84,  129, 56,  4,   109, 96,  28,  36,  47,  11,  71,  33,  102, 21,  9,   17,  49,  124, 79,  64,  91,
    42,  69,  53,  60,  14,  1,   27,  103, 126, 75,  89,  50,  120, 19,  32,  110, 92,  111, 130, 59,  31,  12,
    81,  43,  55,  5,   74,  22,  101, 128, 58,  118, 48,  108, 38,  98,  93,  23,  83,  13,  73,  3,
};

// The N-of-13 rule: every 13-bit value with N ones whose bit-reversal is not
// smaller; a value and its reversal go to the front in pairs, palindromes to
// the back, from the top down.
template <std::size_t Length>
std::array<std::uint16_t, Length> nOf13Table(int n) {
    // Length must equal the number of 13-bit values with n ones (1287 for 5, 78 for 2), because
    // the two ends fill towards each other without a bounds check. For n = 2 the first value, 3,
    // goes to entry 0 and its reversal 6144 to entry 1; the first palindrome, 160, goes to entry
    // 77.
    std::array<std::uint16_t, Length> table{};
    std::size_t lower = 0, upper = Length - 1;
    for (unsigned count = 0; count < 8192; ++count) {
        if (std::popcount(count) != n) continue;
        unsigned reverse = 0;
        for (int i = 0; i < 13; ++i)
            if (count & (1u << i)) reverse |= 1u << (12 - i);
        // The pair was already stored when the loop reached the smaller value.
        if (reverse < count) continue;
        if (reverse == count) {
            table[upper--] = static_cast<std::uint16_t>(count);
        } else {
            table[lower++] = static_cast<std::uint16_t>(count);
            table[lower++] = static_cast<std::uint16_t>(reverse);
        }
    }
    return table;
}

using Value = unsigned __int128;  // the 102-bit value of a code

}  // namespace

const std::array<std::uint16_t, 1287>& intelligentMail5of13Table() {
    static const auto table = nOf13Table<1287>(5);
    return table;
}

const std::array<std::uint16_t, 78>& intelligentMail2of13Table() {
    static const auto table = nOf13Table<78>(2);
    return table;
}

unsigned intelligentMailCRC11(const std::uint8_t bytes[13]) {
    constexpr unsigned generator = 0x0F35;
    unsigned fcs = 0x07FF;
    // The first byte holds only the value's top 6 bits.
    unsigned data = unsigned(bytes[0]) << 5;
    for (int bit = 2; bit < 8; ++bit) {
        // Bit 10 of data is the message bit fed in. The shift by 5 put bit 5 of the first byte
        // there, and the shift by 3 below does so for bit 7 of the later bytes, so 6 + 12 × 8 =
        // 102 bits are covered.
        fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ generator : fcs << 1;
        fcs &= 0x7FF;
        data <<= 1;
    }
    for (int i = 1; i < 13; ++i) {
        data = unsigned(bytes[i]) << 3;
        for (int bit = 0; bit < 8; ++bit) {
            fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ generator : fcs << 1;
            fcs &= 0x7FF;
            data <<= 1;
        }
    }
    return fcs;
}

IntelligentMailResult encodeIntelligentMail(std::string_view text) {
    IntelligentMailResult result;
    const std::size_t n = text.size();
    if ((n != 20 && n != 25 && n != 29 && n != 31) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return result;
    // The second digit is packed in base 5 below, so a larger one would run into the digit before
    // it. The length test above makes this index valid.
    if (text[1] > '4') {
        result.error = IntelligentMailError::Identifier;
        return result;
    }
    const std::string_view tracking = text.substr(0, 20), routing = text.substr(20);
    Value v = 0;
    for (char c : routing) v = v * 10 + Value(c - '0');
    // The offsets keep the routing lengths apart: no routing is 0, five digits give 1 to 100000,
    // nine digits 100001 to 1000100000, and eleven start at 1000100001. Without them "00000" would
    // encode like no routing at all.
    if (routing.size() == 5) v += 1;
    else if (routing.size() == 9) v += 100001;
    else if (routing.size() == 11) v += 1000100001;
    v = v * 10 + Value(tracking[0] - '0');
    v = v * 5 + Value(tracking[1] - '0');
    for (std::size_t i = 2; i < 20; ++i) v = v * 10 + Value(tracking[i] - '0');

    std::uint8_t bytes[13];
    for (int i = 0; i < 13; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * (12 - i)));
    // Taken over the whole value, so it must come before the divisions below consume v.
    const unsigned fcs = intelligentMailCRC11(bytes);

    unsigned codewords[10];
    codewords[9] = static_cast<unsigned>(v % 636);
    v /= 636;
    for (int i = 8; i >= 1; --i) {
        codewords[i] = static_cast<unsigned>(v % 1365);
        v /= 1365;
    }
    codewords[0] = static_cast<unsigned>(v);  // 0 to 658
    // Doubling keeps the last codeword even and at most 1270, so it always falls in the 5-of-13
    // table.
    codewords[9] *= 2;
    // The CRC's top bit is carried here, moving 0 to 658 up to 659 to 1317; its other ten bits
    // each invert one character below.
    if (fcs & 0x400) codewords[0] += 659;

    unsigned characters[10];
    const auto& table5 = intelligentMail5of13Table();
    const auto& table2 = intelligentMail2of13Table();
    for (int i = 0; i < 10; ++i) {
        const unsigned w = codewords[i];
        // Codewords from 1287 up continue in the 2-of-13 table: 1300 takes entry 13. The largest,
        // 1364, takes entry 77, so the limit never changes a value.
        characters[i] = w < 1287 ? table5[w] : table2[std::min<unsigned>(w - 1287, 77)];
        // Inverting turns 5 ones into 8 and 2 into 11, so a character's count of ones shows
        // whether its CRC bit was set.
        if (fcs & (1u << i)) characters[i] = 0x1FFF & ~characters[i];
    }

    bool barBits[130] = {};
    // Bit 0 of character 0 maps to 67, index 66, the ascender of bar 2; bit 1 maps to 6, the
    // descender of bar 6.
    for (int c = 0; c < 10; ++c)
        for (int b = 0; b < 13; ++b) barBits[kCharacterBitToBar[std::size_t(13 * c + b)] - 1] = (characters[c] >> b) & 1;
    result.bars.resize(65);
    for (int i = 0; i < 65; ++i) {
        const bool descender = barBits[i], ascender = barBits[i + 65];
        result.bars[std::size_t(i)] = descender && ascender ? 'F' : ascender ? 'A' : descender ? 'D' : 'T';
    }
    result.error = IntelligentMailError::None;
    return result;
}

const std::string* IntelligentBarcode::Bars(std::string_view text) {
    IntelligentMailResult result = encodeIntelligentMail(text);
    _error = result.error;
    if (result.error == IntelligentMailError::None) _encoded = std::move(result.bars);
    else _encoded.reset();
    return encoded();
}

void IntelligentBarcode::drawRect(EngineContext& engine, const RectF& r) const {
    const double res = engine.resolution;
    if (!_encoded) {
        const std::string_view key =
            _error == IntelligentMailError::Identifier ? kIntelligentMailIdentifierMessage : kIntelligentMailLengthMessage;
        const std::string message = Bundle::main().localizedString(key);
        const Font font = Font::systemFont(12);
        drawSymbolMessage(engine, font, message, r.x + 0.15 * res, r.y + 6 + 0.08 * res - font.ascender());
        return;
    }
    for (std::size_t i = 0; i < _encoded->size(); ++i) {
        const double x = r.x + 0.15 * res + double(i) * 0.0458 * res;
        const double top = r.y + 0.08 * res;
        // All four shapes cover the band from 0.054 to 0.111 below top; an ascender extends it up
        // to 0 and a descender down to 0.165, all times the resolution.
        switch ((*_encoded)[i]) {
        case 'T': fillSymbolRect(engine, x, top + 0.054 * res, 0.02 * res, 0.057 * res); break;
        case 'D': fillSymbolRect(engine, x, top + 0.054 * res, 0.02 * res, 0.111 * res); break;
        case 'A': fillSymbolRect(engine, x, top, 0.02 * res, 0.111 * res); break;
        default: fillSymbolRect(engine, x, top, 0.02 * res, 0.165 * res); break;
        }
    }
}

RectF IntelligentBarcode::getRect(long resolution) {
    const double r = double(resolution);
    // The height is the full bar's 0.165 plus the 0.08 drawRect leaves above and the same below.
    // At resolution 300 the rectangle is about 976.4 by 97.5.
    return RectF(0, 0, r * (0.30 + 65.0 / 22.0), r * (0.16 + 0.165));
}
