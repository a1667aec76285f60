/*
 * Turns text into a PDF417 symbol held as a packed bitmap, and that bitmap into a vector path. The
 * text is split into segments, the segments are compacted into codewords, the rectangle and error
 * level follow from their number, padding and error codewords fill the rectangle, and the rows are
 * painted. These steps share one _pdf417param, which carries codewords, sizes, options and the
 * error code onwards, so their order matters. Both initWithText overloads run the whole chain
 * through encode; pdf417_Draw just reads the result, so one of them has to come first.
 */
#include "symbologies2d/PDF417Encoder.h"

#include "symbologies2d/PDF417Tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Codeword values run from 0 to 928. 929 is prime, so arithmetic modulo it forms a field, which
// the error correction relies on.
constexpr int kModulus = 929;

// Latch and shift codewords.
constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kByteLatchSix = 924;  // byte compaction of a multiple of six bytes

// Room for the data: two error codewords must always fit.
constexpr int kMaxDataCodewords = PDF417::kMaxCodewords - 2;

constexpr std::uint32_t kStartPattern = 0x1fea8;  // 11111111010101000
constexpr std::uint32_t kStopPattern = 0x3fa29;   // 111111101000101001

// Text compaction sub-modes and their characters; a character's value is its
// index in its set's string. Space is 26 in upper, lower and mixed.
enum SubMode : int { kUpper = 1, kLower = 2, kMixed = 4, kPunctuation = 8 };
// The order is the encoding: a character's index goes into the symbol as its value, so '&' is 10
// and ',' is 13. The explicit length has to follow when the literal changes.
constexpr std::string_view kMixedSet("0123456789&\r\t,:#-.$/+%*=^", 25);
constexpr std::string_view kPunctuationSet(";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'", 29);

// Text sub-mode codewords (values 25 to 29 inside a text segment).
constexpr int kPunctuationLatchFromMixed = 25;  // pl
constexpr int kLowerLatch = 27;                 // ll; as (shift to upper) in lower
constexpr int kMixedLatch = 28;                 // ml; al in mixed
constexpr int kPunctuationShift = 29;           // ps; al in punctuation

struct TextValue {
    // Zero means that no set holds the character; textCompaction then writes it as a shifted byte.
    int sets = 0;  // SubMode bits of the sets that hold the character
    int upper = 0, lower = 0, mixed = 0, punctuation = 0;
};

// Collects the character's value in each set that holds it, so the caller can stay in its current
// sub-mode where possible. A comma is 13 in both mixed and punctuation.
TextValue textValue(unsigned char c) {
    TextValue v;
    if (c >= 'A' && c <= 'Z') v.sets |= kUpper, v.upper = c - 'A';
    if (c >= 'a' && c <= 'z') v.sets |= kLower, v.lower = c - 'a';
    if (c == ' ') {
        v.sets |= kUpper | kLower | kMixed;
        v.upper = v.lower = v.mixed = 26;
    }
    if (std::size_t i = kMixedSet.find(static_cast<char>(c)); i != std::string_view::npos)
        v.sets |= kMixed, v.mixed = static_cast<int>(i);
    if (std::size_t i = kPunctuationSet.find(static_cast<char>(c)); i != std::string_view::npos)
        v.sets |= kPunctuation, v.punctuation = static_cast<int>(i);
    return v;
}

// Needs subMode's bit in v.sets. Otherwise the answer is a plain 0, which a reader would take for
// that set's first character.
int valueIn(const TextValue& v, int subMode) {
    switch (subMode) {
    case kUpper: return v.upper;
    case kLower: return v.lower;
    case kMixed: return v.mixed;
    default: return v.punctuation;
    }
}

bool isTextByte(unsigned char c) { return (c >= 32 && c <= 126) || c == '\r' || c == '\n' || c == '\t'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Segments stay in text order and touch without gaps, so joining two neighbours just moves one
// boundary and erases the swallowed entry.
struct Segment {
    char type;  // 'T' text, 'B' bytes, 'N' digits
    int start;  // first byte
    int end;    // one past the last byte
    int length() const { return end - start; }
};

// Splits the text into segments of one compaction mode each.
std::vector<Segment> segmentsOf(const unsigned char* text, int length) {
    std::vector<Segment> segments;
    // An empty stretch adds nothing, so a digit run at the very start or end of the text needs no
    // special case.
    auto addStretch = [&](int from, int to) {
        for (int i = from; i < to;) {
            const bool text_ = isTextByte(text[i]);
            int j = i + 1;
            while (j < to && isTextByte(text[j]) == text_) ++j;
            segments.push_back({text_ ? 'T' : 'B', i, j});
            i = j;
        }
    };
    // Runs of 13 digits or more are worth numeric compaction.
    int stretchStart = 0;
    for (int i = 0; i < length;) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < length && isDigit(text[j])) ++j;
        // A shorter run stays in the open stretch and becomes text together with its neighbours. A
        // long one first closes the stretch before it, which keeps the segments in order.
        if (j - i >= 13) {
            addStretch(stretchStart, i);
            segments.push_back({'N', i, j});
            stretchStart = j;
        }
        i = j;
    }
    addStretch(stretchStart, length);

    // Answers false past the end, so the loops below may ask about k + 1 without a bounds check; k
    // − 1 needs k > 0 first.
    auto is = [&](std::size_t k, char type) { return k < segments.size() && segments[k].type == type; };

    // A single byte between two texts of 3 or more together joins them (it
    // costs a byte shift instead of two latches).
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = 1; k + 1 < segments.size(); ++k) {
            if (is(k, 'B') && segments[k].length() == 1 && is(k - 1, 'T') && is(k + 1, 'T') &&
                segments[k - 1].length() + segments[k + 1].length() >= 3) {
                // The left text swallows both the byte and the right text, and the scan restarts
                // because the indices have shifted. "AB", 0x80, "C" has 2 + 1 = 3 text characters
                // and becomes one segment of four bytes.
                segments[k - 1].end = segments[k + 1].end;
                segments.erase(segments.begin() + static_cast<long>(k), segments.begin() + static_cast<long>(k) + 2);
                changed = true;
                break;
            }
        }
    }
    // A text of 5 or more takes in neighbouring texts and single bytes.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = 0; k < segments.size() && !changed; ++k) {
            if (!is(k, 'T') || segments[k].length() < 5) continue;
            if (k > 0 && (is(k - 1, 'T') || (is(k - 1, 'B') && segments[k - 1].length() == 1))) {
                segments[k].start = segments[k - 1].start;
                segments.erase(segments.begin() + static_cast<long>(k) - 1);
                // Follows the joined segment to its new index, so the test of the right-hand
                // neighbour below still looks at the correct pair.
                --k;
                changed = true;
            }
            if (is(k + 1, 'T') || (is(k + 1, 'B') && segments[k + 1].length() == 1)) {
                segments[k].end = segments[k + 1].end;
                segments.erase(segments.begin() + static_cast<long>(k) + 1);
                changed = true;
            }
        }
    }
    // Bytes take in neighbouring bytes and texts shorter than 5.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = 0; k < segments.size() && !changed; ++k) {
            // This has to follow the text joins, or short texts that could still grow would be
            // lost to bytes. Two letters, two bytes above 127 and two letters end up as one
            // segment of six bytes: a latch and five codewords.
            if (!is(k, 'B')) continue;
            if (k > 0 && (is(k - 1, 'B') || (is(k - 1, 'T') && segments[k - 1].length() < 5))) {
                segments[k].start = segments[k - 1].start;
                segments.erase(segments.begin() + static_cast<long>(k) - 1);
                --k;
                changed = true;
            }
            if (is(k + 1, 'B') || (is(k + 1, 'T') && segments[k + 1].length() < 5)) {
                segments[k].end = segments[k + 1].end;
                segments.erase(segments.begin() + static_cast<long>(k) + 1);
                changed = true;
            }
        }
    }
    // A text of nothing but 8 digits or more is shorter in numeric compaction.
    if (segments.size() == 1 && segments[0].type == 'T' && segments[0].length() >= 8 &&
        std::all_of(text + segments[0].start, text + segments[0].end, isDigit))
        segments[0].type = 'N';
    return segments;
}

// Appends codewords, refusing to pass the symbol's data capacity: at most 926
// with the length descriptor, so that two error codewords still fit.
struct CodewordWriter {
    PDF417::_pdf417param& p;
    bool overflow = false;
    void put(int codeword) {
        // Once the symbol is full, further codewords are dropped and the flag alone records it.
        // paintCode tests the flag between segments and once more at the end, and fails with
        // kErrorTextTooBig.
        if (p.lenCodewords >= kMaxDataCodewords) {
            overflow = true;
            return;
        }
        p.codewords[static_cast<std::size_t>(p.lenCodewords++)] = codeword;
    }
};

// Turns characters into values from 0 to 29 and packs two into a codeword as 30 × first + second.
// "Ab" gives 0, 27 (latch to lower), 1 and the filler 29, hence the codewords 27 and 59. It starts
// in upper, the sub-mode in force at the symbol's start and after a text latch.
void textCompaction(CodewordWriter& out, const unsigned char* text, int start, int end) {
    std::vector<int> values;  // sub-mode values waiting to be paired
    // An unpaired last value would be dropped here, so both callers fill up to an even count
    // first.
    auto flushPairs = [&] {
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) out.put(30 * values[i] + values[i + 1]);
        values.clear();
    };
    auto setsAt = [&](int k) { return k < end ? textValue(text[k]).sets : 0; };

    int subMode = kUpper;
    for (int k = start; k < end; ++k) {
        const TextValue v = textValue(text[k]);
        if (v.sets & subMode) {
            values.push_back(valueIn(v, subMode));
            continue;
        }
        if (v.sets == 0) {
            // Not a text character: a byte shift, on a codeword boundary. The
            // filler is a punctuation shift (or, in punctuation, back to upper).
            if (values.size() % 2 != 0) {
                values.push_back(kPunctuationShift);
                if (subMode == kPunctuation) subMode = kUpper;
            }
            flushPairs();
            // The shift covers one byte, after which text compaction goes on in the sub-mode it
            // had; subMode is therefore left alone here.
            out.put(kByteShift);
            out.put(text[k]);
            continue;
        }
        // Latching to punctuation pays from three characters on: from upper, two latches and three
        // values make 5, while three shifted characters make 6. setsAt answers 0 past the
        // segment's end, so a shorter run there is shifted.
        const bool punctuationRun = (v.sets & kPunctuation) && (setsAt(k + 1) & setsAt(k + 2) & kPunctuation);
        switch (subMode) {
        // The order of these tests settles characters that several sets hold: a comma, in both
        // mixed and punctuation, latches to mixed.
        case kUpper:
            if (v.sets & kLower) {
                values.insert(values.end(), {kLowerLatch, v.lower});
                subMode = kLower;
            } else if (v.sets & kMixed) {
                values.insert(values.end(), {kMixedLatch, v.mixed});
                subMode = kMixed;
            } else if (punctuationRun) {
                values.insert(values.end(), {kMixedLatch, kPunctuationLatchFromMixed, v.punctuation});
                subMode = kPunctuation;
            } else {
                values.insert(values.end(), {kPunctuationShift, v.punctuation});
            }
            break;
        case kLower:
            if (v.sets & kUpper) {
                auto upperCase = [&](int i) { return i < end && text[i] >= 'A' && text[i] <= 'Z'; };
                // With three capitals in a row, two latches and three values make 5, against 6 for
                // three shifts. One or two capitals are shifted, and lower stays in force after
                // each.
                if (upperCase(k + 1) && upperCase(k + 2)) {
                    // Latch to upper through mixed.
                    values.insert(values.end(), {kMixedLatch, kMixedLatch, v.upper});
                    subMode = kUpper;
                } else {
                    values.insert(values.end(), {kLowerLatch, v.upper});  // shift to upper
                }
            } else if (v.sets & kMixed) {
                values.insert(values.end(), {kMixedLatch, v.mixed});
                subMode = kMixed;
            } else if (punctuationRun) {
                values.insert(values.end(), {kMixedLatch, kPunctuationLatchFromMixed, v.punctuation});
                subMode = kPunctuation;
            } else {
                values.insert(values.end(), {kPunctuationShift, v.punctuation});
            }
            break;
        case kMixed:
            if (v.sets & kLower) {
                values.insert(values.end(), {kLowerLatch, v.lower});
                subMode = kLower;
            } else if (v.sets & kUpper) {
                values.insert(values.end(), {kMixedLatch, v.upper});  // al
                subMode = kUpper;
            } else if (punctuationRun) {
                values.insert(values.end(), {kPunctuationLatchFromMixed, v.punctuation});
                subMode = kPunctuation;
            } else {
                values.insert(values.end(), {kPunctuationShift, v.punctuation});
            }
            break;
        default:
            // Back to upper, then the character again.
            values.push_back(kPunctuationShift);
            subMode = kUpper;
            // Cancels the loop's step, so the next round meets the same character again, this time
            // from upper.
            --k;
            break;
        }
    }
    if (values.size() % 2 != 0) values.push_back(kPunctuationShift);
    flushPairs();
}

// Writes the digits as base-900 numbers. "12345678" becomes 112345678 = 138 × 900² + 628 × 900 +
// 478, so the codewords are 902, 138, 628, 478; as text the same digits would take five.
void numericCompaction(CodewordWriter& out, const unsigned char* text, int start, int end) {
    out.put(kNumericLatch);
    // A full group with its leading 1 stays below 2 × 10^44, which still fits 15 base-900 digits
    // (900^15 is about 2.06 × 10^44).
    for (int group = start; group < end; group += 44) {
        // A leading 1 keeps leading zeros; the decimal number goes to base 900.
        std::string digits = "1";
        digits.append(reinterpret_cast<const char*>(text) + group, static_cast<std::size_t>(std::min(44, end - group)));
        std::vector<int> base900;
        // Long division on the decimal string, because the number outgrows a 64-bit integer. Each
        // pass yields one base-900 digit, lowest first, which is why the list is written out
        // backwards afterwards.
        while (!(digits.size() == 1 && digits[0] == '0')) {
            std::string quotient;
            int remainder = 0;
            for (char d : digits) {
                remainder = remainder * 10 + (d - '0');
                // Leading zeros are left out; with them the quotient would keep its length and
                // never shrink to the "0" that ends the loop.
                if (!quotient.empty() || remainder / 900 != 0) quotient += static_cast<char>('0' + remainder / 900);
                remainder %= 900;
            }
            base900.push_back(remainder);
            digits = quotient.empty() ? "0" : quotient;
        }
        for (auto it = base900.rbegin(); it != base900.rend(); ++it) out.put(*it);
    }
}

// Six bytes fit in five codewords because 256^6 is below 900^5; the one to five bytes left over
// take a codeword each. Eight bytes cost a latch, five codewords and two single ones, 8 in all.
// The latch depends on whether there are leftovers.
void byteCompaction(CodewordWriter& out, const unsigned char* text, int start, int end) {
    const int length = end - start;
    out.put(length % 6 == 0 ? kByteLatchSix : kByteLatch);
    int k = start;
    for (; k + 6 <= end; k += 6) {
        std::uint64_t value = 0;
        for (int i = 0; i < 6; ++i) value = (value << 8) | text[k + i];
        int group[5];
        // The remainders come out lowest first, so the group is filled from its end.
        for (int i = 4; i >= 0; --i) {
            group[i] = static_cast<int>(value % 900);
            value /= 900;
        }
        for (int c : group) out.put(c);
    }
    for (; k < end; ++k) out.put(text[k]);
}

// Coefficients a0 … a(k-1) of the generator polynomial (x − 3)(x − 3²)…(x − 3^k)
// over GF(929), k = 2^(level + 1), as the format defines its error correction.
const std::vector<int>& generatorCoefficients(int level) {
    // Built on the first call, for all nine levels at once, and shared by later calls.
    static const std::array<std::vector<int>, 9> tables = [] {
        std::array<std::vector<int>, 9> result;
        for (int l = 0; l <= 8; ++l) {
            const int k = 2 << l;
            std::vector<int> poly{1};  // highest power last
            int root = 1;
            for (int i = 1; i <= k; ++i) {
                root = root * 3 % kModulus;
                std::vector<int> next(poly.size() + 1, 0);
                for (std::size_t j = 0; j < poly.size(); ++j) {
                    // Multiplies by (x − root): one copy moves up a power, the other is scaled by
                    // −root. That factor is written as 929 − root because % would keep a minus
                    // sign. Level 0 gives x² − 12x + 27, stored as 27, 917.
                    next[j + 1] = (next[j + 1] + poly[j]) % kModulus;
                    next[j] = (next[j] + (kModulus - root) * poly[j]) % kModulus;
                }
                poly = std::move(next);
            }
            poly.pop_back();  // the leading 1
            result[static_cast<std::size_t>(l)] = std::move(poly);
        }
        return result;
    }();
    return tables[static_cast<std::size_t>(std::clamp(level, 0, 8))];
}

// The highest level whose 2^(level + 1) error codewords fit in `room`, or −1 below two. Room for
// 20 gives level 3: its 16 fit, the 32 of level 4 do not.
int largestLevelFor(int room) {
    int level = -1;
    while (level < 8 && (2 << (level + 1)) <= room) ++level;
    return level;
}

void setMaxSquare(PDF417::_pdf417param& p) {
    // The largest symbol holds 928 codewords: 29 columns of 32 rows for wide
    // layouts, 16 columns of 58 rows for the others.
    if (p.codeColumns >= 22) {
        p.codeColumns = 29;
        p.codeRows = 32;
    } else {
        p.codeColumns = 16;
        p.codeRows = 58;
    }
}

// Writes the low `length` bits, highest first, starting at each byte's top bit, and moves
// bitPosition on so that calls chain along a row. Bits are set but never cleared, so the buffer
// has to start at zero.
void putPattern(std::vector<unsigned char>& bits, int rowOffset, int& bitPosition, std::uint32_t pattern,
                int length) {
    for (int i = length - 1; i >= 0; --i, ++bitPosition)
        if ((pattern >> i) & 1)
            bits[static_cast<std::size_t>(rowOffset + bitPosition / 8)] |=
                static_cast<unsigned char>(0x80 >> (bitPosition % 8));
}

}  // namespace

// Divides the data polynomial by the generator; e holds the remainder, and its negation, highest
// power first, is the result. Data and result together are then divisible by the generator. At
// level 0 the single codeword 1 leaves e = {902, 12} and gives 917, 27.
std::vector<int> PDF417::errorCodewords(const int* data, int count, int level) {
    const std::vector<int>& a = generatorCoefficients(level);
    const int k = static_cast<int>(a.size());
    std::vector<int> e(static_cast<std::size_t>(k), 0);
    for (int i = 0; i < count; ++i) {
        const int t1 = (data[i] + e[static_cast<std::size_t>(k - 1)]) % kModulus;
        // Runs downwards because each cell needs the old value of the one below it.
        for (int j = k - 1; j >= 1; --j)
            e[static_cast<std::size_t>(j)] =
                (e[static_cast<std::size_t>(j - 1)] + kModulus - t1 * a[static_cast<std::size_t>(j)] % kModulus) %
                kModulus;
        e[0] = (kModulus - t1 * a[0] % kModulus) % kModulus;
    }
    std::vector<int> result;
    result.reserve(e.size());
    for (int j = k - 1; j >= 0; --j) result.push_back((kModulus - e[static_cast<std::size_t>(j)]) % kModulus);
    return result;
}

void PDF417::freeBitmap(_pdf417param& p) {
    p.outBits.clear();
    p.outBits.shrink_to_fit();
    p.lenBits = 0;
}

void PDF417::paintCode(_pdf417param& p) {
    p.error = kErrorNone;
    freeBitmap(p);
    // A failed run leaves no bitmap and zero sizes, so pdf417_Draw afterwards yields a frame
    // without area.
    auto fail = [&](int error) {
        p.error = error;
        freeBitmap(p);
        p.codeRows = p.codeColumns = p.bitColumns = 0;
    };

    if (p.options & kUseRawCodewords) {
        // Raw codewords skip the compaction, so the descriptor in slot 0 has to match the count
        // already. The result of a finished run does not qualify: lenCodewords then includes the
        // error codewords, the descriptor does not.
        if (p.lenCodewords < 1 || p.lenCodewords > kMaxDataCodewords || p.codewords[0] != p.lenCodewords)
            return fail(kErrorInvalidCodewords);
    } else {
        const char* text = p.text ? p.text : "";
        // A negative length asks for text that ends at its first zero byte; with a given length,
        // zero bytes are data.
        const int length = p.lenText < 0 ? static_cast<int>(std::strlen(text)) : p.lenText;
        if (length > kMaxTextLength) return fail(kErrorTextTooBig);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        std::vector<Segment> segments = segmentsOf(bytes, length);
        p.lenCodewords = 1;  // the length descriptor comes last
        CodewordWriter out{p};
        for (std::size_t k = 0; k < segments.size() && !out.overflow; ++k) {
            const Segment& s = segments[k];
            switch (s.type) {
            case 'T':
                // A symbol begins in text compaction, so a leading text segment needs no latch.
                if (k > 0) out.put(kTextLatch);
                textCompaction(out, bytes, s.start, s.end);
                break;
            case 'N': numericCompaction(out, bytes, s.start, s.end); break;
            default: byteCompaction(out, bytes, s.start, s.end); break;
            }
        }
        if (out.overflow) return fail(kErrorTextTooBig);
    }
    // Includes the slot of the length descriptor, so empty text gives 1 and still produces a
    // symbol.
    const int n = p.lenCodewords;

    // Error level: by the amount of data unless given, never more than fits.
    int level;
    if (p.options & kUseErrorLevel) {
        level = std::clamp(p.errorLevel, 0, 8);
    } else {
        level = n <= 40 ? 2 : n <= 160 ? 3 : n <= 320 ? 4 : 5;
    }
    // n is at most 926, so level 0 fits at the least and the shift below never sees −1. With 900
    // codewords, 28 are free and level 5 drops to 3.
    level = std::min(level, largestLevelFor(kMaxCodewords - n));
    const int total = n + (2 << level);

    // Rows and columns.
    p.codeColumns = std::clamp(p.codeColumns, 1, 30);
    p.codeRows = std::clamp(p.codeRows, 3, 90);
    bool keep = false;
    if (p.options & kFixedRectangle) {
        // Both shapes of setMaxSquare hold 928 codewords, enough for any total. A smaller
        // rectangle that cannot hold the total is given up, and the code below works out a side
        // again.
        if (p.codeColumns * p.codeRows > kMaxCodewords) setMaxSquare(p);
        keep = p.codeColumns * p.codeRows >= total;
    }
    if (!keep) {
        if (!(p.options & (kFixedRectangle | kFixedColumns | kFixedRows))) {
            const double r = std::clamp(double(p.aspectRatio), 0.001, 1000.0);
            const double b = 73 * r - 4;
            // The positive root of 17r·c² + b·c − total·yHeight = 0, which balances width against
            // height. With 19 codewords, level 2, ratio 0.5 and row height 3, total is 27 and c
            // about 1.72, so 2 columns and then 14 rows.
            const double c = (std::sqrt(b * b + 68 * r * total * double(p.yHeight)) - b) / (34 * r);
            p.codeColumns = std::clamp(static_cast<int>(c + 0.5), 1, 30);
        }
        if (p.options & kFixedRows) {
            // Subtracting 1 before dividing and adding 1 after rounds up, so the rectangle never
            // holds less than total.
            p.codeColumns = (total - 1) / p.codeRows + 1;
            if (p.codeColumns > 30) {
                p.codeColumns = 30;
                p.codeRows = (total - 1) / 30 + 1;
            }
        } else {
            p.codeRows = (total - 1) / p.codeColumns + 1;
            if (p.codeRows < 3) {
                p.codeRows = 3;
            } else if (p.codeRows >= 90) {
                p.codeRows = 90;
                // Rounding up at the row limit can pass the capacity: one fixed column with a
                // total of 928 gives 90 rows and 11 columns, 990 cells, which the check below
                // turns into 16 by 58.
                p.codeColumns = (total - 1) / 90 + 1;
            }
        }
        if (p.codeRows * p.codeColumns > kMaxCodewords) setMaxSquare(p);
    }
    const int size = p.codeRows * p.codeColumns;

    // The error correction grows into the room the rectangle leaves; what is
    // left over is padding.
    level = std::max(largestLevelFor(size - n), 0);
    p.errorLevel = level;
    const int errorCount = 2 << level;
    const int dataCount = size - errorCount;
    for (int i = n; i < dataCount; ++i) p.codewords[static_cast<std::size_t>(i)] = kTextLatch;
    // The descriptor counts itself, the data and the padding, but not the error codewords. It has
    // to be in place before errorCodewords runs, because it is protected like the rest.
    p.codewords[0] = dataCount;
    std::vector<int> errors = errorCodewords(p.codewords.data(), dataCount, level);
    std::copy(errors.begin(), errors.end(), p.codewords.begin() + dataCount);
    p.lenCodewords = size;

    // The bitmap.
    p.bitColumns = 17 * p.codeColumns + 69;
    const int bytesPerRow = (p.bitColumns - 1) / 8 + 1;
    p.lenBits = bytesPerRow * p.codeRows;
    p.outBits.assign(static_cast<std::size_t>(p.lenBits), 0);
    // Runs on from row to row, as data, padding and error codewords form one sequence.
    int index = 0;
    for (int row = 0; row < p.codeRows; ++row) {
        const int offset = row * bytesPerRow;
        const int cluster = row % 3;
        const auto& patterns = kPDF417ClusterPatterns[static_cast<std::size_t>(cluster)];
        // The table holds the lower 16 bits; the seventeenth, a pattern's first module, is dark in
        // each of them and is added here.
        auto pattern = [&](int codeword) { return 0x10000u | patterns[static_cast<std::size_t>(codeword)]; };
        const int k = 30 * (row / 3);
        int left, right;
        // The indicators spread row count, column count and error level over three rows, with the
        // right side carrying them in a different turn. For 14 rows, 2 columns and level 2, the
        // first three rows have 4, 7, 1 on the left and 1, 4, 7 on the right.
        switch (cluster) {
        case 0:
            left = k + (p.codeRows - 1) / 3;
            right = k + p.codeColumns - 1;
            break;
        case 1:
            left = k + 3 * level + (p.codeRows - 1) % 3;
            right = k + (p.codeRows - 1) / 3;
            break;
        default:
            left = k + p.codeColumns - 1;
            right = k + 3 * level + (p.codeRows - 1) % 3;
            break;
        }
        int bit = 0;
        putPattern(p.outBits, offset, bit, kStartPattern, 17);
        putPattern(p.outBits, offset, bit, pattern(left), 17);
        for (int column = 0; column < p.codeColumns; ++column)
            putPattern(p.outBits, offset, bit, pattern(p.codewords[static_cast<std::size_t>(index++)]), 17);
        putPattern(p.outBits, offset, bit, pattern(right), 17);
        putPattern(p.outBits, offset, bit, kStopPattern, 18);
    }
    // This flips the spare bits at the row ends too, so they remain light like the background.
    if (p.options & kInvertBitmap)
        for (unsigned char& byte : p.outBits) byte = static_cast<unsigned char>(~byte);
}

void PDF417::initWithText(const char* text, long height, long ratio) {
    encode(text ? text : "", -1, height, ratio);
}

void PDF417::initWithText(std::string_view text, long height, long ratio) {
    // Longer than any symbol can hold; the encoder reports it.
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), kMaxTextLength + 1));
    encode(text.data(), length, height, ratio);
}

void PDF417::encode(const char* text, int length, long height, long ratio) {
    // Starts from the defaults, so neither sizes nor an error from an earlier symbol carry over.
    _p = _pdf417param{};
    _p.lenText = length;
    // No other option is set, so rows, columns and error level follow from the amount of data, the
    // row height and the ratio.
    _p.options = kInvertBitmap;
    _p.text = text;
    _p.yHeight = static_cast<float>(height);
    switch (ratio) {
    case 2: _p.aspectRatio = 1.0f / 3; break;
    case 3: _p.aspectRatio = 0.25f; break;
    case 4: _p.aspectRatio = 2.0f / 3; break;
    default: _p.aspectRatio = 0.5f; break;
    }
    // The same row height that shaped the layout through yHeight; pdf417_Draw multiplies it by the
    // module width, so the two must agree.
    _scale = static_cast<double>(height);
    paintCode(_p);
    _p.text = nullptr;  // the text was only lent for the encoding
}

BezierPath PDF417::pdf417_Draw(double x) const {
    BezierPath path;
    path.setLineWidth(0);
    path.setWindingRule(WindingRule::NonZero);
    const int bytesPerRow = _p.bitColumns > 0 ? (_p.bitColumns - 1) / 8 + 1 : 0;
    const double rowHeight = x * _scale;
    // The frame one way round, every light module the other way: the filled
    // path covers the dark modules.
    auto appendRect = [&](double left, double top, double width, double height, bool reversed) {
        const PointF corners[4] = {
            {left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
        path.moveTo(corners[0]);
        if (reversed)
            for (int i = 3; i >= 1; --i) path.lineTo(corners[i]);
        else
            for (int i = 1; i <= 3; ++i) path.lineTo(corners[i]);
        path.closePath();
    };
    // The frame spans whole bytes, so its spare modules on the right are cut out below as light
    // ones.
    appendRect(0, 0, 8.0 * bytesPerRow * x, _p.codeRows * rowHeight, false);
    if (_p.outBits.empty()) return path;
    const bool lightIsSet = (_p.options & kInvertBitmap) != 0;
    for (int row = 0; row < _p.codeRows; ++row)
        for (int column = 0; column < 8 * bytesPerRow; ++column) {
            const bool set = (_p.outBits[static_cast<std::size_t>(row * bytesPerRow + column / 8)] >>
                              (7 - column % 8)) & 1;
            // Frame and reversed square cancel to winding number 0, which leaves a hole; a dark
            // module keeps the frame's non-zero number and is filled.
            if (set == lightIsSet) appendRect(column * x, row * rowHeight, x, rowHeight, true);
        }
    return path;
}
