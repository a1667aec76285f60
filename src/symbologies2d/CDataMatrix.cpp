// Data Matrix ECC 200, the data side: header options, the choice among the
// encodation schemes (ASCII, C40, Text, X12, EDIFACT, Base256) and the
// codewords they make (ISO/IEC 16022). Sizes, error correction and module
// placement are in CDataMatrixPlacement.cpp.

#include "symbologies2d/CDataMatrix.h"

#include <algorithm>
#include <cstring>

namespace {

// Codeword values of ISO/IEC 16022.
constexpr std::uint8_t PadCodeword = 129;
// A pair of digits takes one codeword, 130 to 229: "42" becomes 130 + 42 = 172.
constexpr std::uint8_t DigitPairBase = 130;
constexpr std::uint8_t LatchC40 = 230;
constexpr std::uint8_t LatchBase256 = 231;
// The same value also marks FNC1 in the input: in GS1 mode encodeAscii reads a data byte of 232 as
// this codeword.
constexpr std::uint8_t FNC1 = 232;
constexpr std::uint8_t StructuredAppend = 233;
constexpr std::uint8_t ReaderProgramming = 234;
constexpr std::uint8_t UpperShift = 235;
constexpr std::uint8_t Macro05 = 236;
constexpr std::uint8_t LatchX12 = 238;
constexpr std::uint8_t LatchText = 239;
constexpr std::uint8_t LatchEdifact = 240;
constexpr std::uint8_t ECI = 241;
// Ends C40, Text and X12. EDIFACT leaves through a 6-bit value of its own instead.
constexpr std::uint8_t Unlatch = 254;
// A 6-bit value inside a group, not a codeword. '_' (95) would reduce to the same 31, which is why
// EDIFACT accepts characters only up to 94.
constexpr int EdifactUnlatch = 31;

// --- helpers of the encodation schemes

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A character outside the scheme's own set: upper shift for bytes of 128 or
// more, otherwise the byte + 1. Returns false when it does not fit.
bool putAsciiChar(unsigned char c, std::vector<std::uint8_t>& out, int& p, int end) {
    // Writes nothing when the room is too small. Byte 200 becomes 235 and 73, and 'A' becomes 66.
    // Digits are not paired here, so each takes a codeword of its own.
    if (c >= 128) {
        if (end - p < 2) return false;
        out[static_cast<std::size_t>(p++)] = UpperShift;
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(c - 127);
    } else {
        if (end - p < 1) return false;
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(c + 1);
    }
    return true;
}

// C40 and Text values of one character (2 to 6 values).
int c40TextValues(unsigned char c, bool text, int* values) {
    // A character of the basic set gives one value and one from a shift set two. Bytes from 128 up
    // put two more in front, so four is the most: byte 129 gives 1, 30, 0, 1.
    int n = 0;
    if (c >= 128) {
        values[n++] = 1;   // Shift 2
        values[n++] = 30;  // Upper Shift
        // The rest is then coded like the character 128 lower. Byte 233 in Text becomes 1, 30 and
        // the 22 of 'i'.
        c = static_cast<unsigned char>(c - 128);
    }
    if (c == ' ') {
        values[n++] = 3;
    } else if (isDigit(c)) {
        values[n++] = c - '0' + 4;
    } else if (!text && c >= 'A' && c <= 'Z') {
        values[n++] = c - 'A' + 14;
    } else if (text && c >= 'a' && c <= 'z') {
        values[n++] = c - 'a' + 14;
    } else if (c < 32) {
        values[n++] = 0;  // Shift 1
        values[n++] = c;
    } else if (c <= 47) {
        // The three punctuation ranges share the Shift 2 set without gaps: 33 to 47 give 0 to 14,
        // 58 to 64 give 15 to 21, and 91 to 95 give 22 to 26.
        values[n++] = 1;
        values[n++] = c - 33;
    } else if (c >= 58 && c <= 64) {
        values[n++] = 1;
        values[n++] = c - 58 + 15;
    } else if (c >= 91 && c <= 95) {
        values[n++] = 1;
        values[n++] = c - 91 + 22;
    } else {
        // What is left is 96 to 127, plus the capitals in Text. Both schemes fill 0 to 31, with
        // Text placing the capitals where C40 has the small letters.
        values[n++] = 2;  // Shift 3
        if (!text)
            values[n++] = c - 96;
        else if (c == 96)
            values[n++] = 0;
        else if (c >= 'A' && c <= 'Z')
            values[n++] = c - 'A' + 1;
        else
            values[n++] = c - 123 + 27;
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------- construction

CDataMatrix::CDataMatrix()
    : sizes(SymbolSizes.begin(), SymbolSizes.end()), x12Set("\r*> 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") {}

CDataMatrix::~CDataMatrix() = default;

// A null pointer counts as empty text, and the text ends at its first zero byte. Bytes from 128 up
// force ASCII, the scheme in which byte 232 can stand for FNC1. Any flags set before the call are
// overwritten, but rows and cols are not. As encode stores the chosen size there, a later call on
// the same object keeps to that size unless both are set back to 0.
int CDataMatrix::setData(const char* data, bool gs1Data) {
    gs1 = gs1Data;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data ? data : "");
    const int length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
    flags = std::any_of(bytes, bytes + length, [](unsigned char c) { return c >= 128; }) ? ModeAscii : ModeAutomatic;
    return encode(bytes, 0, length);
}

// ---------------------------------------------------------------- encode

int CDataMatrix::encode(const unsigned char* data, int start, int length) {
    headerLength = 0;
    if (!data || start < 0 || length < 0) return DataTooLong;
    data += start;
    // Sized for the largest case and zeroed, as the schemes write by index and never grow it. It
    // is cut to its real length once the error correction is in.
    Buffer buffer(CodewordBufferSize, 0);

    int headerCodewords = 0;
    if (flags & FlagHeaderOptions) {
        headerCodewords = encodeHeader(data, length, buffer);
        if (headerCodewords < 0) return BadHeader;
    }

    const SizeRecord* requested = nullptr;
    // Either value alone counts as a request, and both must then match a table row exactly.
    if (rows != 0 || cols != 0) {
        for (const auto& s : sizes)
            if (s.rows == rows && s.cols == cols) requested = &s;
        if (!requested) return NoSuchSize;
    }
    // Header codewords share the symbol with the data. The result may be negative, which
    // encodeData refuses.
    const int capacity = (requested ? requested->dataCodewords : MaxDataCodewords) - headerCodewords;
    const int written = encodeData(data + headerLength, length - headerLength, buffer, headerCodewords, capacity,
                                   requested != nullptr);
    if (written < 0) return DataTooLong;
    const int count = headerCodewords + written;

    const SizeRecord* size = requested;
    if (!size) {
        // Without a request only square sizes are tried, and the first that holds the count wins,
        // so the table has to list them in ascending order. Rectangular sizes come only by
        // request.
        for (const auto& s : sizes)
            if (s.rows == s.cols && s.dataCodewords >= count) {
                size = &s;
                break;
            }
        if (!size) return DataTooLong;
    }
    // Leaves before the results are stored, so the bitmap and codewords of an earlier call stay as
    // they were.
    if (flags & FlagSizeOnly) {
        rows = size->rows;
        cols = size->cols;
        return Encoded;
    }

    // Pad with the 253-state randomising; position P counts from 1.
    for (int i = count; i < size->dataCodewords; ++i) {
        // The first pad goes out as plain 129 and only the later ones are randomised. At i = 4 the
        // position is 5: 149 · 5 mod 253 = 239, then 129 + 239 + 1 = 369, and less 254 that is
        // 115.
        if (i == count) {
            buffer[static_cast<std::size_t>(i)] = PadCodeword;
        } else {
            int v = PadCodeword + ((149 * (i + 1)) % 253) + 1;
            if (v > 254) v -= 254;
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
        }
    }

    // Each region gives up two rows and two columns to its border, so 32 rows in two regions leave
    // 28 for data modules.
    const int nrow = size->rows - 2 * (size->rows / size->regionRows);
    const int ncol = size->cols - 2 * (size->cols / size->regionCols);
    placement = buildPlacement(nrow, ncol);
    placementRowCount = nrow;
    placementColCount = ncol;

    // The + 2 matters for the standard's 144 × 144 size, whose 1558 data codewords fall into eight
    // blocks of 156 and two of 155: 1560 / 156 = 10, where plain division would give 9.
    const int blocks = (size->dataCodewords + 2) / size->blockDataCodewords;
    const int total = size->dataCodewords + blocks * size->blockEccCodewords;
    // The correction codewords go behind the data, so this must run while the buffer still has its
    // full size.
    rsEncode(buffer, size->dataCodewords, size->blockDataCodewords, size->blockEccCodewords);
    buffer.resize(static_cast<std::size_t>(total));

    // No failure is returned once a size is settled, so a failed call leaves the last bitmap and
    // codewords in place.
    fillBitmap(buffer, *size);
    bitmapRows = size->rows;
    bitmapCols = size->cols;
    lastCodewords = std::move(buffer);
    rows = size->rows;
    cols = size->cols;
    return Encoded;
}

// ---------------------------------------------------------------- header options

int CDataMatrix::encodeHeader(const unsigned char* data, int length, Buffer& out) {
    // Up to 20 option characters, ended by ".".
    int dot = -1;
    for (int i = 0; i < std::min(length, 21); ++i)
        if (data[i] == '.') {
            dot = i;
            break;
        }
    // Once the flag is set the closing "." is required, even when no options come before it.
    if (dot < 0) return -1;
    // Counts the "." too, so encode starts the data right behind it.
    headerLength = dot + 1;

    int p = 0;
    int optionIndex = 0;
    char firstOption = 0;
    auto digits = [&](int at, int count, long& value) {
        // The digits must end before the ".", so a number cut short by it is refused.
        if (at + count > dot) return false;
        value = 0;
        for (int k = 0; k < count; ++k) {
            if (!isDigit(data[at + k])) return false;
            value = value * 10 + (data[at + k] - '0');
        }
        return true;
    };
    auto put = [&](int v) { out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(v); };

    for (int i = 0; i < dot;) {
        const unsigned char c = data[i];
        long value = 0;
        switch (c) {
        case 'e': {
            if (!digits(i + 1, 6, value)) return -1;
            put(ECI);
            // The three ranges take one, two and three codewords and join without a gap. 126 gives
            // 127, 127 gives 128 and 1, 16382 gives 191 and 254, and 16383 gives 192, 1 and 1.
            if (value <= 126) {
                put(static_cast<int>(value) + 1);
            } else if (value <= 16382) {
                put(static_cast<int>((value - 127) / 254) + 128);
                put(static_cast<int>((value - 127) % 254) + 1);
            } else {
                put(static_cast<int>((value - 16383) / 64516) + 192);
                put(static_cast<int>(((value - 16383) / 254) % 254) + 1);
                put(static_cast<int>((value - 16383) % 254) + 1);
            }
            i += 7;
            break;
        }
        case 'f':
            // FNC1 may be the first option, or the second straight after s or m.
            if (!(optionIndex == 0 || (optionIndex == 1 && (firstOption == 's' || firstOption == 'm')))) return -1;
            put(FNC1);
            i += 1;
            break;
        case 'm':
            // Must be the first option, and 5 is the only macro digit accepted.
            if (optionIndex != 0 || i + 1 >= dot || data[i + 1] != '5') return -1;
            put(ReaderProgramming);
            put(Macro05);
            i += 2;
            break;
        case 'p':
            if (optionIndex != 0) return -1;
            put(ReaderProgramming);
            i += 1;
            break;
        case 's': {
            long position = 0, count = 0, file = 0;
            if (optionIndex != 0 || !digits(i + 1, 2, position) || !digits(i + 3, 2, count) ||
                !digits(i + 5, 5, file))
                return -1;
            // The file identification is two codewords of 1 to 254 each.
            if (position < 1 || position > 16 || count < 2 || count > 16 || file > 254L * 254 - 1) return -1;
            put(StructuredAppend);
            // Position and count share one codeword, with the count stored downwards from 17.
            // "s020500300", the second of five symbols with file 300, gives 233, 16 + 12 = 28, 2
            // and 47.
            put(static_cast<int>((position - 1) * 16 + (17 - count)));
            put(static_cast<int>(file / 254) + 1);
            put(static_cast<int>(file % 254) + 1);
            i += 10;
            break;
        }
        default:
            // The continue passes over the option counter, so a skipped character doesn't cost the
            // next option its place as the first.
            i += 1;  // not an option: skipped
            continue;
        }
        if (optionIndex == 0) firstOption = static_cast<char>(c);
        ++optionIndex;
    }
    return p;
}

// ---------------------------------------------------------------- encodation choice

int CDataMatrix::encodeData(const unsigned char* data, int length, Buffer& out, int pos, int capacity,
                            bool sizeKnown) {
    if (capacity < 0) return -1;
    const std::uint32_t mode = flags & ModeMask;
    switch (mode) {
    case ModeAscii: return encodeAscii(data, length, out, pos, capacity);
    case ModeC40: return encodeC40Text(data, length, out, pos, capacity, false);
    case ModeText: return encodeC40Text(data, length, out, pos, capacity, true);
    case ModeBase256: return encodeBase256(data, length, out, pos, capacity);
    case ModeX12: return encodeX12(data, length, out, pos, capacity);
    case ModeEdifact: return encodeEdifact(data, length, out, pos, capacity, sizeKnown);
    case ModeRaw:
        // The bytes are taken as finished codewords and copied unchanged.
        if (length > capacity) return -1;
        std::copy(data, data + length, out.begin() + pos);
        return length;
    default: break;
    }

    // Automatic: the fewest codewords win, the earlier scheme on a tie; with a
    // requested size the first scheme that fits.
    Buffer best;
    int bestCount = -1;
    // A scheme that fails may already have written some of its codewords. The trials therefore run
    // in scratch, and out receives only the codewords of the winner.
    Buffer scratch(out.size());
    for (int scheme = 0; scheme < 6; ++scheme) {
        std::copy(out.begin(), out.begin() + pos, scratch.begin());
        int n = -1;
        switch (scheme) {
        case 0: n = encodeAscii(data, length, scratch, pos, capacity); break;
        case 1: n = encodeC40Text(data, length, scratch, pos, capacity, true); break;
        case 2: n = encodeC40Text(data, length, scratch, pos, capacity, false); break;
        case 3: n = encodeBase256(data, length, scratch, pos, capacity); break;
        case 4: n = encodeX12(data, length, scratch, pos, capacity); break;
        case 5: n = encodeEdifact(data, length, scratch, pos, capacity, sizeKnown); break;
        }
        // A negative count means the scheme did not fit. Empty data gives 0 in every scheme, so
        // ASCII wins it.
        if (n >= 0 && (bestCount < 0 || n < bestCount)) {
            bestCount = n;
            best = scratch;
            if (sizeKnown) break;
        }
    }
    if (bestCount < 0) return -1;
    std::copy(best.begin() + pos, best.begin() + pos + bestCount, out.begin() + pos);
    return bestCount;
}

// ---------------------------------------------------------------- ASCII

int CDataMatrix::encodeAscii(const unsigned char* data, int length, Buffer& out, int pos, int capacity) const {
    int p = pos;
    const int end = pos + capacity;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        if (p >= end) return -1;
        // Pairs are taken greedily from the left: "A123" becomes 66, 142 for "12" and 52 for "3".
        if (isDigit(c) && i + 1 < length && isDigit(data[i + 1])) {
            out[static_cast<std::size_t>(p++)] =
                static_cast<std::uint8_t>(DigitPairBase + (c - '0') * 10 + (data[i + 1] - '0'));
            ++i;
        } else if (c == FNC1 && gs1) {
            out[static_cast<std::size_t>(p++)] = FNC1;
        } else if (c >= 128) {
            out[static_cast<std::size_t>(p++)] = UpperShift;
            // The check at the top of the loop covers one codeword, so the second one needs its
            // own.
            if (p >= end) return -1;
            out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(c - 127);
        } else {
            out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(c + 1);
        }
    }
    return p - pos;
}

// ---------------------------------------------------------------- C40 and Text

int CDataMatrix::encodeC40Text(const unsigned char* data, int length, Buffer& out, int pos, int capacity,
                               bool text) const {
    // Returning here avoids an empty latch and unlatch pair.
    if (length == 0) return 0;
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(length) * 2);
    // The last point at which the values made whole triples: only the values
    // before it are packed, the characters after it go out in ASCII.
    int packedChars = 0;
    std::size_t packedValues = 0;
    for (int i = 0; i < length; ++i) {
        // Looked at before each character, so one whose values would straddle two triples goes
        // whole to the ASCII tail. For "ABCD" in C40 the values are 14, 15, 16 and 17: three
        // characters are packed and 'D' is left over.
        if (values.size() % 3 == 0) {
            packedChars = i;
            packedValues = values.size();
        }
        int v[6];
        const int n = c40TextValues(data[i], text, v);
        values.insert(values.end(), v, v + n);
    }
    if (values.size() % 3 == 0) {
        packedChars = length;
        packedValues = values.size();
    }
    const int triples = static_cast<int>(packedValues / 3);
    // The 2 is for the latch and the unlatch, which is written even when nothing follows it.
    if (2 * triples > capacity - 2) return -1;

    int p = pos;
    out[static_cast<std::size_t>(p++)] = text ? LatchText : LatchC40;
    for (int t = 0; t < triples; ++t) {
        // Values run from 0 to 39, so the largest result is 64000 and fits two codewords. 14, 15,
        // 16 make 23017, sent as 89 and 233.
        const int v = 1600 * values[3 * t] + 40 * values[3 * t + 1] + values[3 * t + 2] + 1;
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(v >> 8);
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(v & 0xFF);
    }
    out[static_cast<std::size_t>(p++)] = Unlatch;
    const int rest = encodeAscii(data + packedChars, length - packedChars, out, p, capacity - (p - pos));
    if (rest < 0) return -1;
    return p - pos + rest;
}

// ---------------------------------------------------------------- Base256

int CDataMatrix::encodeBase256(const unsigned char* data, int length, Buffer& out, int pos, int capacity) const {
    if (length == 0) return 0;
    // Besides the data there is the latch and a length of one codeword, or two from 250 bytes up.
    if (capacity < length + (length < 250 ? 2 : 3)) return -1;
    int p = pos;
    out[static_cast<std::size_t>(p++)] = LatchBase256;
    const int first = p;
    if (length < 250) {
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(length);
    } else {
        // A length of 300 becomes 250 and 50, where a first value of 250 or more tells a reader
        // that a second follows.
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(length / 250 + 249);
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(length % 250);
    }
    std::copy(data, data + length, out.begin() + p);
    p += length;
    // 255-state randomising of everything behind the latch.
    for (int i = first; i < p; ++i) {
        // The position counts from the start of the symbol, header codewords included, so the
        // finished codewords can't be moved elsewhere. A length of 5 at index 1 gets 149 · 2 mod
        // 255 + 1 = 44 and becomes 49.
        const int r = ((149 * (i + 1)) % 255) + 1;
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((out[static_cast<std::size_t>(i)] + r) & 0xFF);
    }
    return p - pos;
}

// ---------------------------------------------------------------- X12

int CDataMatrix::encodeX12(const unsigned char* data, int length, Buffer& out, int pos, int capacity) const {
    if (length == 0) return 0;
    // X12 value of each character, -1 for a character sent in ASCII.
    std::vector<int> marks(static_cast<std::size_t>(length), -1);
    for (int i = 0; i < length; ++i) {
        // The place in x12Set is the X12 value. Zero bytes are kept out because strchr would match
        // them with the end of the string.
        const char* hit = data[i] ? std::strchr(x12Set, data[i]) : nullptr;
        if (hit) marks[static_cast<std::size_t>(i)] = static_cast<int>(hit - x12Set);
    }
    // Runs shorter than 6 go in ASCII; longer runs send their last (length mod 3).
    for (int i = 0; i < length;) {
        if (marks[static_cast<std::size_t>(i)] < 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < length && marks[static_cast<std::size_t>(j)] >= 0) ++j;
        const int run = j - i;
        // A run of 8 keeps 6 characters in X12 and sends 2 in ASCII; a run of 5 goes entirely to
        // ASCII. Each run left is therefore a multiple of three long, which the packing below
        // relies on when it reads two marks ahead.
        const int asciiFrom = run < 6 ? i : j - run % 3;
        for (int k = asciiFrom; k < j; ++k) marks[static_cast<std::size_t>(k)] = -1;
        i = j;
    }

    int p = pos;
    const int end = pos + capacity;
    bool afterTriple = false;
    for (int i = 0; i < length;) {
        const int m = marks[static_cast<std::size_t>(i)];
        if (m >= 0) {
            // One latch serves a whole run, as the flag stays set from triple to triple.
            if (!afterTriple) {
                if (p >= end) return -1;
                out[static_cast<std::size_t>(p++)] = LatchX12;
            }
            if (end - p < 2) return -1;
            const int v = 1600 * m + 40 * marks[static_cast<std::size_t>(i + 1)] + marks[static_cast<std::size_t>(i + 2)] + 1;
            out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(v >> 8);
            out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(v & 0xFF);
            afterTriple = true;
            i += 3;
        } else {
            // The reader has to be back in ASCII before this character, so the unlatch comes
            // first.
            if (afterTriple) {
                if (p >= end) return -1;
                out[static_cast<std::size_t>(p++)] = Unlatch;
                afterTriple = false;
            }
            if (!putAsciiChar(data[i], out, p, end)) return -1;
            ++i;
        }
    }
    // A run that reaches the end of the data is closed with an unlatch as well.
    if (afterTriple) {
        if (p >= end) return -1;
        out[static_cast<std::size_t>(p++)] = Unlatch;
    }
    return p - pos;
}

// ---------------------------------------------------------------- EDIFACT

int CDataMatrix::encodeEdifact(const unsigned char* data, int length, Buffer& out, int pos, int capacity,
                               bool sizeKnown) const {
    if (length == 0) return 0;
    if (sizeKnown) return encodeEdifactToEnd(data, length, out, pos, pos + capacity);
    // How EDIFACT ends depends on how many codewords the symbol has left, so
    // the size is decided with the encodation: the first square size that
    // holds the data encoded for exactly that size. The count is then at most
    // that size's data codewords and more than any smaller size's.
    for (const auto& s : sizes) {
        if (s.rows != s.cols || s.dataCodewords < pos) continue;
        // Depends on the square sizes growing through the table: the first one beyond the capacity
        // ends the search.
        if (s.dataCodewords - pos > capacity) break;
        const int n = encodeEdifactToEnd(data, length, out, pos, s.dataCodewords);
        if (n >= 0) return n;
    }
    return -1;
}

// EDIFACT packs four 6-bit values into three codewords. A reader that finds no
// more than two codewords left in the symbol at the start of a group takes
// them as ASCII, so there the encoder leaves EDIFACT without the unlatch and
// sends the rest of the data in ASCII; anywhere else it ends a group with the
// unlatch value.
int CDataMatrix::encodeEdifactToEnd(const unsigned char* data, int length, Buffer& out, int pos, int end) const {
    int p = pos;
    bool inEdifact = false;
    int values[4];
    int valueCount = 0;

    // Writes the started group (1 codeword for one value, 2 for two, 3 for three
    // or four), with the unlatch value appended when asked.
    auto writeGroup = [&](bool unlatch) {
        // There is always a free place for the unlatch, because a group is written as soon as it
        // holds four values.
        if (unlatch) values[valueCount++] = EdifactUnlatch;
        // An unlatch on its own takes one codeword, 31 · 4 = 124.
        const int cw = valueCount == 1 ? 1 : valueCount == 2 ? 2 : 3;
        if (end - p < cw) return false;
        std::uint32_t bits = 0;
        // Unused places are filled with zero bits on the right. 'A', 'B' and the unlatch are 1, 2,
        // 31 and 0, which make 4, 39 and 192.
        for (int k = 0; k < 4; ++k) bits = (bits << 6) | static_cast<std::uint32_t>(k < valueCount ? values[k] : 0);
        for (int k = 0; k < cw; ++k) out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(bits >> (16 - 8 * k));
        valueCount = 0;
        return true;
    };
    auto restInAscii = [&](int from) {
        const int n = encodeAscii(data + from, length - from, out, p, end - p);
        // Counts from pos, so it includes what was written before the switch to ASCII and can be
        // returned as the final result.
        return n < 0 ? -1 : p + n - pos;
    };

    for (int i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        const bool edifactChar = c >= 32 && c <= 94;
        // Tested before each character, so it also catches a group that has just been completed.
        if (inEdifact && valueCount == 0 && end - p <= 2) return restInAscii(i);
        if (edifactChar) {
            if (!inEdifact) {
                // A latch here would leave no room for one group: stay in ASCII.
                if (end - p <= 3) return restInAscii(i);
                out[static_cast<std::size_t>(p++)] = LatchEdifact;
                inEdifact = true;
            }
            // The low six bits are the value: 'A' (65) becomes 1, while '0' (48) stays 48.
            values[valueCount++] = c & 0x3F;
            if (valueCount == 4 && !writeGroup(false)) return -1;
        } else {
            if (inEdifact) {
                // With no group open this writes the unlatch alone. The next character of the set
                // has to latch again.
                if (!writeGroup(true)) return -1;
                inEdifact = false;
            }
            if (!putAsciiChar(c, out, p, end)) return -1;
        }
    }
    // Leaves the unlatch out under the same rule as inside the loop. Where it is needed but
    // doesn't fit, the size counts as too small and encodeEdifact tries the next one.
    if (inEdifact && !(valueCount == 0 && end - p <= 2)) {
        if (!writeGroup(true)) return -1;
    }
    return p - pos;
}
