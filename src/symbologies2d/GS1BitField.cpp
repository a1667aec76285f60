/*
 * Packs GS1 text into bits with a small state machine. compactGS1Data creates a Compaction, lets
 * compositeMethod write the prefix for composites, and then calls the handler of the current mode
 * until one sets kFinished. A handler either consumes characters or writes a latch and leaves the
 * position alone, so the next handler sees the same character. freeBits links the bit count to the
 * symbol size, both at the end of the data and in finishAndPad, which fills the chosen size
 * exactly. Refused writes are remembered in the BitString and end the run with −1.
 */
#include "symbologies2d/GS1BitField.h"

#include <algorithm>
#include <array>
#include <cstdio>

bool BitString::putBits(int count, unsigned value) {
    // The overflow flag is never cleared, so the encoders below can ignore the return value and
    // leave the test to compactGS1Data.
    if (count > 16 || size() + count > _limit) {
        std::printf("\nputBits error, %d, %d\n", size(), count);
        _overflowed = true;
        return false;
    }
    for (int i = count - 1; i >= 0; --i) _bits.push_back((value >> i) & 1 ? '1' : '0');
    return true;
}

void BitString::putString(std::string_view zerosAndOnes) {
    for (char c : zerosAndOnes) putBits(1, c == '1');
}

unsigned BitString::value(int position, int count) const {
    unsigned v = 0;
    // Positions past the end read as 0: value(4, 4) on "101101" sees 0, 1 and two filler zeros,
    // which is 4.
    for (int i = 0; i < count; ++i) v = (v << 1) | (position + i < size() && bit(position + i) ? 1u : 0u);
    return v;
}

namespace {

enum Flag : unsigned char { kNumeric = 1, kFNC1 = 2, kAlphanumeric = 4, kISO = 8, kEnd = 128 };

constexpr std::array<unsigned char, 256> makeCharacterTable() {
    std::array<unsigned char, 256> t{};
    // The sets are nested: what is numeric is also alphanumeric, and what is alphanumeric is also
    // ISO. The mode handlers rely on this when they test a single flag. Bytes not listed keep 0
    // and count as not encodable.
    for (int c = '0'; c <= '9'; ++c) t[c] = kNumeric | kAlphanumeric | kISO;
    t['#'] = kNumeric | kFNC1 | kAlphanumeric | kISO;
    for (unsigned char c : std::string_view("*,-./^")) t[c] = kAlphanumeric | kISO;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = kAlphanumeric | kISO;
    for (unsigned char c : std::string_view(" \"!%&'()+:;<=>?_")) t[c] = kISO;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = kISO;
    // at() returns 0 beyond the text, so this flag is also what a lookahead past the end sees, and
    // scanning loops stop there.
    t[0] = kEnd;
    return t;
}
constexpr auto kCharacterFlags = makeCharacterTable();

// ISO/IEC 646 characters outside the alphanumeric set, 8 bits each:
// character, value.
constexpr std::pair<char, unsigned> kISOPunctuation[] = {
    {'!', 232}, {'"', 233}, {'%', 234}, {'&', 235}, {'\'', 236}, {'(', 237}, {')', 238}, {'*', 239},
    {'+', 240}, {',', 241}, {'-', 242}, {'.', 243}, {'/', 244}, {':', 245}, {';', 246}, {'<', 247},
    {'=', 248}, {'>', 249}, {'?', 250}, {'_', 251}, {' ', 252}, {'^', 253},
};

// The sixteen AI 90 letters that take a 4-bit index.
constexpr std::string_view kAI90Letters = "BDHIJKLNPQRSTVWZ";

enum State { kNumericMode = 1, kAlphaMode = 2, kISOMode = 3, kAI90UpperMode = 4, kFinished = 5 };

// The text is a copy of its own because compositeMethod and ai90Method edit it. `bits` and
// `target` are references and must outlive the object. compactGS1Data fills the first four fields
// by position, so their order matters.
struct Compaction {
    std::string text;  // NUL-terminated by std::string
    std::size_t pos = 0;
    BitString& bits;
    const CompactionTarget& target;
    int state = kNumericMode;
    int ai90Number = -1;
    char ai90Letter = 0;
    int followingAI = 0;  // 0 none, 2 AI 21, 3 AI 8004

    unsigned char at(std::size_t i) const { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; }
    unsigned char flags(std::size_t i) const { return kCharacterFlags[at(i)]; }
    bool isFNC1(std::size_t i) const { return at(i) == '#'; }
    int free() const { return freeBits(bits.size(), target); }
    void zeros(int n) {
        for (int i = 0; i < n; ++i) bits.putBits(1, 0);
    }
};

int numericValue(unsigned char c) { return c == '#' ? 10 : c - '0'; }

void numericMode(Compaction& s) {
    const std::size_t p = s.pos;
    if (s.flags(p) & kEnd) {
        // The 0000 is the latch to alphanumeric mode, where the 00100 padding belongs. It is cut
        // short when the size has fewer than four bits left.
        s.zeros(std::max(0, std::min(s.free(), 4)));
        s.state = kFinished;
        return;
    }
    const bool nextEnd = (s.flags(p + 1) & kEnd) != 0;
    // Two FNC1 are excluded because 11 × 10 + 10 + 8 = 128 needs an eighth bit. Other pairs give 8
    // to 127, for example "12" gives 11 + 2 + 8 = 21, and so never begin with the 0000 of the
    // latch.
    if ((s.flags(p) & kNumeric) && (s.flags(p + 1) & kNumeric) && !(s.isFNC1(p) && s.isFNC1(p + 1))) {
        s.bits.putBits(7, 11 * numericValue(s.at(p)) + numericValue(s.at(p + 1)) + 8);
        s.pos += 2;
        return;
    }
    if ((s.flags(p) & kNumeric) && !s.isFNC1(p) && nextEnd) {
        const int a = numericValue(s.at(p));
        const int f = s.free();
        // A last single digit takes a 4-bit form when 4 to 6 bits are left, which saves moving to
        // a larger size. With 5 free, "7" becomes 1000 and one zero. The + 1 keeps "0" distinct
        // from the 0000 latch.
        if (f >= 4 && f <= 6) {
            s.bits.putBits(4, a + 1);
            s.zeros(f - 4);
        } else {
            // This is the pair formula with FNC1 as the second character: 11 × a + 10 + 8.
            s.bits.putBits(7, 11 * a + 18);
            if (f >= 7 && f <= 11)
                s.zeros(f - 7);
            else
                s.zeros(4);
        }
        s.pos += 1;
        s.state = kFinished;
        return;
    }
    // Reached when the character cannot start a numeric pair or be the last digit. Nothing is
    // consumed, and alphanumericMode takes over at the same position.
    s.bits.putBits(4, 0);
    s.state = kAlphaMode;
}

// The value of a character in the alphanumeric set (5 or 6 bits); FNC1 and
// "^" go back to numeric mode.
void encodeAlphanumeric(Compaction& s, unsigned char c) {
    // The lengths can be told apart from the leading bits: 5-bit codes run from 5 to 15 and start
    // with 0, 6-bit codes run from 32 to 63 and start with 1. The latches 000 and 00100 collide
    // with neither. The last branch expects one of the six listed punctuation characters.
    if (c >= '0' && c <= '9') {
        s.bits.putBits(5, c - '0' + 5);
    } else if (c == '#') {
        s.bits.putBits(5, 15);
        s.state = kNumericMode;
    } else if (c >= 'A' && c <= 'Z') {
        s.bits.putBits(6, c - 'A' + 32);
    } else {
        constexpr std::string_view punctuation = "*,-./^";
        s.bits.putBits(6, 58 + static_cast<unsigned>(punctuation.find(static_cast<char>(c))));
        if (c == '^') s.state = kNumericMode;
    }
    s.pos += 1;
}

void alphanumericMode(Compaction& s) {
    const std::size_t p = s.pos;
    if (s.flags(p) & kEnd) {
        s.state = kFinished;
        return;
    }
    if (!(s.flags(p) & kAlphanumeric)) {
        s.bits.putBits(5, 4);  // 00100
        s.state = kISOMode;
        return;
    }
    // Going back to numeric mode pays only for a long enough run: six numeric characters, or at
    // least four that reach the end of the data. "123456A" switches, "1234A" does not, and "1234"
    // at the end does. The FNC1 tests keep the latch off when one of the first two characters is
    // FNC1.
    if ((s.flags(p) & kNumeric) && !s.isFNC1(p) && !s.isFNC1(p + 1)) {
        bool sixNumeric = true;
        for (std::size_t i = p; i < p + 6; ++i) sixNumeric = sixNumeric && (s.flags(i) & kNumeric);
        std::size_t i = p;
        while (s.flags(i) & kNumeric) ++i;
        const bool numericToEnd = (s.flags(i) & kEnd) && i - p >= 4;
        if (sixNumeric || numericToEnd) {
            s.bits.putBits(3, 0);
            s.state = kNumericMode;
            return;
        }
    }
    encodeAlphanumeric(s, s.at(p));
}

void isoMode(Compaction& s) {
    const std::size_t p = s.pos;
    if (s.flags(p) & kEnd) {
        s.state = kFinished;
        return;
    }
    if ((s.flags(p) & kAlphanumeric) && !s.isFNC1(p)) {
        int count = 0, run = 0;
        bool runOn = true;
        // Looks ahead up to ten characters before leaving ISO mode, and a character outside the
        // alphanumeric set within them means staying. `run` counts only the numeric characters at
        // the front. "2024ABCDEF" has a run of 4 and goes to numeric mode, "ABCDE" at the end goes
        // to alphanumeric mode, and "1234a" stays.
        for (std::size_t i = p;; ++i) {
            if (s.flags(i) & kEnd) {
                if (run >= 4) {
                    s.bits.putBits(3, 0);
                    s.state = kNumericMode;
                    return;
                }
                if (count >= 5) {
                    s.bits.putBits(5, 4);
                    s.state = kAlphaMode;
                    return;
                }
                break;
            }
            if (!(s.flags(i) & kAlphanumeric)) break;
            // After the first non-numeric character runOn stays false, so later digits no longer
            // count.
            if (runOn && (s.flags(i) & kNumeric))
                ++run;
            else
                runOn = false;
            if (++count == 10) {
                if (run >= 4) {
                    s.bits.putBits(3, 0);
                    s.state = kNumericMode;
                } else {
                    s.bits.putBits(5, 4);
                    s.state = kAlphaMode;
                }
                return;
            }
        }
    }
    const unsigned char c = s.at(p);
    if ((c >= '0' && c <= '9') || c == '#') {
        // Digits and FNC1 have the same 5-bit codes in both modes, and FNC1 also returns to
        // numeric mode there.
        encodeAlphanumeric(s, c);
    } else if (c >= 'A' && c <= 'Z') {
        s.bits.putBits(7, c - 'A' + 64);
        s.pos += 1;
    } else if (c >= 'a' && c <= 'z') {
        s.bits.putBits(7, c - 'a' + 90);
        s.pos += 1;
    } else {
        unsigned value = 0;
        for (auto [ch, v] : kISOPunctuation)
            if (static_cast<unsigned char>(ch) == c) value = v;
        if (value == 0) {
            // Not encodable: the callers' character check keeps these out;
            // should one slip through, it costs a space rather than the symbol.
            value = 252;
        }
        s.bits.putBits(8, value);
        if (c == '^') s.state = kNumericMode;
        s.pos += 1;
    }
}

// --- composite method "11": AI 90 data

// After the "90": an upper-case letter, or one to three digits and an
// upper-case letter.
bool ai90Check(Compaction& s) {
    std::size_t i = 2;
    int number = 0, digits = 0;
    while (digits < 3 && s.at(i) >= '0' && s.at(i) <= '9') number = number * 10 + (s.at(i++) - '0'), ++digits;
    // "9012B" gives number 12 and letter B, and "90B" gives number 0. A fourth digit, as in
    // "901234B", fails here, and compositeMethod falls back to its plain "0" prefix.
    if (s.at(i) < 'A' || s.at(i) > 'Z') return false;
    s.ai90Number = number;
    s.ai90Letter = static_cast<char>(s.at(i));
    return true;
}

void ai90Method(Compaction& s) {
    // The number and letter in front are carried by the prefix; the data
    // after them, up to the next "#" or "^", decides the mode.
    std::size_t begin = 2;
    while (s.at(begin) >= '0' && s.at(begin) <= '9') ++begin;
    ++begin;
    std::size_t end = begin;
    int upper = 0, digits = 0;
    bool other = false;
    std::size_t firstNonDigit = std::string::npos;
    while (s.at(end) && s.at(end) != '#' && s.at(end) != '^') {
        const unsigned char c = s.at(end);
        if (c >= 'A' && c <= 'Z')
            ++upper;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            other = true;
        if ((c < '0' || c > '9') && firstNonDigit == std::string::npos) firstNonDigit = end - begin;
        ++end;
    }
    // Upper-case mode is chosen only if letters outnumber digits and nothing else occurs; −1 rules
    // it out.
    const int n = other ? -1 : upper - digits;
    s.followingAI = 0;
    if (s.at(end) == '#') {
        std::string_view rest(s.text.c_str() + end + 1);
        if (rest.starts_with("21"))
            s.followingAI = 2;
        else if (rest.starts_with("8004"))
            s.followingAI = 3;
    }
    // With data "ABC1" n is 2 and the mode is upper-case. "12AB" gives n = 0 with a letter at
    // offset 2, so alphanumeric. "12345A" has its first letter at offset 5 and starts in numeric
    // mode.
    if (n > 0) {
        s.bits.putString("11");
        s.state = kAI90UpperMode;
    } else if (firstNonDigit != std::string::npos && firstNonDigit < 4) {
        s.bits.putString("0");
        s.state = kAlphaMode;
    } else {
        s.bits.putString("10");
        s.state = kNumericMode;
    }
    s.bits.putString(s.followingAI == 0 ? "0" : s.followingAI == 2 ? "10" : "11");
    const std::size_t letterIndex = kAI90Letters.find(s.ai90Letter);
    // The short form takes 9 bits: number 12 with letter B is 01100 and 0000. A number of 31 in
    // the 5-bit field marks the 20-bit long form, which is why the short form ends at 30.
    if (letterIndex != std::string_view::npos && s.ai90Number <= 30) {
        s.bits.putBits(5, s.ai90Number);
        s.bits.putBits(4, static_cast<unsigned>(letterIndex));
    } else {
        s.bits.putBits(5, 31);
        s.bits.putBits(10, s.ai90Number);
        s.bits.putBits(5, s.ai90Letter - 'A');
    }
    s.pos = begin;
    // With AI 21 or AI 8004 flagged, its digits after the FNC1 are implied:
    // the FNC1 itself stays and the AI digits are taken out.
    if (s.followingAI) s.text.erase(end + 1, s.followingAI == 2 ? 2 : 4);
}

void ai90UpperMode(Compaction& s) {
    const unsigned char c = s.at(s.pos);
    // Letters use 5-bit codes 0 to 25. Digits use 52 to 61, whose first five bits are 26 to 30, so
    // they clash neither with letters nor with the 31 of FNC1.
    if (c >= 'A' && c <= 'Z') {
        s.bits.putBits(5, c - 'A');
        s.pos += 1;
    } else if (c >= '0' && c <= '9') {
        s.bits.putBits(6, c - '0' + 52);
        s.pos += 1;
    } else if (c == '#') {
        s.bits.putBits(5, 31);
        s.pos += 1;
        s.state = kNumericMode;
    } else {
        // The end of the data and "^" close the mode with the same 11111 as FNC1, shortened if
        // fewer bits are left. The character is not consumed, so numericMode deals with it next.
        const int f = s.free();
        const int ones = f < 0 ? 5 : std::min(f, 5);
        for (int i = 0; i < ones; ++i) s.bits.putBits(1, 1);
        s.state = kNumericMode;
    }
}

void compositeMethod(Compaction& s) {
    const std::string& t = s.text;
    // Each path through this method sets `pos` itself, so for composites the start position passed
    // to compactGS1Data has no effect.
    if (t.size() > 7 && (t.starts_with("11") || t.starts_with("17"))) {
        s.bits.putString("10");
        s.bits.putBits(16, dateValue(std::string_view(t).substr(2, 6)));
        s.bits.putBits(1, t[1] == '7' ? 1 : 0);
        if (t.size() > 9 && t.compare(8, 2, "10") == 0 && t[10] != '#') {
            s.pos = 10;  // the lot number follows without its AI digits
        } else if (t.size() > 8) {
            // The last date digit is already written to `bits`, so its place can be reused:
            // "1124031521A" continues as "#21A" from position 7.
            s.text[7] = '#';  // another element string follows: FNC1 first
            s.pos = 7;
        } else {
            s.pos = t.size();  // nothing follows the date
        }
        s.state = kNumericMode;
        return;
    }
    if (t.starts_with("90") && ai90Check(s)) {
        s.bits.putString("11");
        ai90Method(s);
        return;
    }
    s.bits.putString("0");
    s.pos = 0;
    s.state = kNumericMode;
}

int finishAndPad(Compaction& s) {
    int result = 0;
    // Asked again because the last writes may have moved the data into a larger size.
    int n = freeBits(s.bits.size(), s.target, &result);
    if (n < 0) return -1;
    constexpr std::string_view pad = "00100";
    while (n > 4) {
        s.bits.putString(pad);
        n -= 5;
    }
    // The tail is a prefix of the pattern: 12 free bits get 00100, 00100 and 00.
    s.bits.putString(pad.substr(0, n));
    return result;
}

}  // namespace

unsigned char gs1CharacterFlags(unsigned char c) { return kCharacterFlags[c]; }

std::optional<std::size_t> findIllegalCharacter(std::string_view text) {
    // NUL needs its own test, since its table entry is the end flag and not 0.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (kCharacterFlags[static_cast<unsigned char>(text[i])] == 0 || text[i] == 0) return i;
    return std::nullopt;
}

int freeBits(int used, const CompactionTarget& target, int* result) {
    if (target.kind == CompactionKind::Expanded) {
        if (used > 252) return -1;
        int characters = used <= 24 ? 3 : (used + 11) / 12;
        characters = std::max(characters, 3);
        // The + 1 is the symbol's check character. If the total would leave a single character in
        // the last row, one more is added: 90 bits need 8 characters, and with 4 per row 9 % 4 is
        // 1, so 9 are used and 18 bits stay free.
        if (target.segmentsPerRow > 0 && (characters + 1) % target.segmentsPerRow == 1) ++characters;
        if (characters * 12 > 252) return -1;
        if (result) *result = characters;
        return 12 * characters - used;
    }
    // The first fit is the smallest only because the capacities ascend. With 78 and 108 in front,
    // 80 bits give index 1 and 28 free.
    for (std::size_t i = 0; i < target.capacities.size(); ++i) {
        if (target.capacities[i] >= used) {
            if (result) *result = static_cast<int>(i);
            return target.capacities[i] - used;
        }
    }
    return -1;
}

int compactGS1Data(std::string text, std::size_t start, BitString& bits, const CompactionTarget& target) {
    Compaction s{std::move(text), start, bits, target};
    if (target.kind == CompactionKind::Composite) compositeMethod(s);
    while (s.state != kFinished) {
        // A handler carries on after a refused write, so the flag is tested between steps. The
        // test after finishAndPad covers the last step and the padding.
        if (bits.overflowed()) return -1;
        switch (s.state) {
        case kNumericMode: numericMode(s); break;
        case kAlphaMode: alphanumericMode(s); break;
        case kISOMode: isoMode(s); break;
        case kAI90UpperMode: ai90UpperMode(s); break;
        default:
            std::printf("\nmode error");
            return -1;
        }
    }
    const int result = finishAndPad(s);
    return bits.overflowed() ? -1 : result;
}

void gtinGroups(BitString& bits, std::string_view twelveDigits) {
    for (int g = 0; g < 4; ++g) {
        const auto d = twelveDigits.substr(3 * g, 3);
        // Three digits give at most 999 and fit 10 bits, so the groups take 40 bits in all. The
        // caller must pass twelve digits, as nothing is checked here.
        bits.putBits(10, (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0'));
    }
}

void gtinWithFirstDigit(BitString& bits, std::string_view thirteenDigits) {
    bits.putBits(4, thirteenDigits[0] - '0');
    gtinGroups(bits, thirteenDigits.substr(1, 12));
}

int dateValue(std::string_view d) {
    auto two = [&](int i) { return (d[i] - '0') * 10 + (d[i + 1] - '0'); };
    // Expects YYMMDD with a month from 01 to 12. "240315" gives 24 × 384 + 2 × 32 + 15 = 9295; 384
    // is 12 months of 32 day values, and the year 99 still fits 16 bits.
    return two(0) * 384 + (two(2) - 1) * 32 + two(4);
}
