#include "symbologies2d/CDataMatrix.h"

#include <algorithm>
#include <cstring>

namespace {

// Codeword values of ISO/IEC 16022.
constexpr std::uint8_t PadCodeword = 129;
constexpr std::uint8_t DigitPairBase = 130;
constexpr std::uint8_t LatchC40 = 230;
constexpr std::uint8_t LatchBase256 = 231;
constexpr std::uint8_t FNC1 = 232;
constexpr std::uint8_t StructuredAppend = 233;
constexpr std::uint8_t ReaderProgramming = 234;
constexpr std::uint8_t UpperShift = 235;
constexpr std::uint8_t Macro05 = 236;
constexpr std::uint8_t LatchX12 = 238;
constexpr std::uint8_t LatchText = 239;
constexpr std::uint8_t LatchEdifact = 240;
constexpr std::uint8_t ECI = 241;
constexpr std::uint8_t Unlatch = 254;
constexpr int EdifactUnlatch = 31;

} // namespace

const std::array<CDataMatrix::SizeRecord, 30> CDataMatrix::SymbolSizes = {{
    // rows, cols, regionRows, regionCols, dataCodewords, blockDataCodewords, blockEccCodewords
    {10, 10, 10, 10, 3, 3, 5},
    {12, 12, 12, 12, 5, 5, 7},
    {8, 18, 8, 18, 5, 5, 7},
    {14, 14, 14, 14, 8, 8, 10},
    {8, 32, 8, 16, 10, 10, 11},
    {16, 16, 16, 16, 12, 12, 12},
    {12, 26, 12, 26, 16, 16, 14},
    {18, 18, 18, 18, 18, 18, 14},
    {20, 20, 20, 20, 22, 22, 18},
    {12, 36, 12, 18, 22, 22, 18},
    {22, 22, 22, 22, 30, 30, 20},
    {16, 36, 16, 18, 32, 32, 24},
    {24, 24, 24, 24, 36, 36, 24},
    {26, 26, 26, 26, 44, 44, 28},
    {16, 48, 16, 24, 49, 49, 28},
    {32, 32, 16, 16, 62, 62, 36},
    {36, 36, 18, 18, 86, 86, 42},
    {40, 40, 20, 20, 114, 114, 48},
    {44, 44, 22, 22, 144, 144, 56},
    {48, 48, 24, 24, 174, 174, 68},
    {52, 52, 26, 26, 204, 102, 42},
    {64, 64, 16, 16, 280, 140, 56},
    {72, 72, 18, 18, 368, 92, 36},
    {80, 80, 20, 20, 456, 114, 48},
    {88, 88, 22, 22, 576, 144, 56},
    {96, 96, 24, 24, 696, 174, 68},
    {104, 104, 26, 26, 816, 136, 56},
    {120, 120, 20, 20, 1050, 175, 68},
    {132, 132, 22, 22, 1304, 163, 62},
    {144, 144, 24, 24, 1558, 156, 62},
}};

namespace {

// --- GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1 (0x12D)

struct GaloisTables {
    std::array<std::uint8_t, 256> exp{};  // 2^i
    std::array<std::uint8_t, 256> log{};  // log[0] unused
};

constexpr GaloisTables makeGaloisTables() {
    GaloisTables t;
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        t.exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x);
        t.log[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if (x & 0x100) x ^= 0x12D;
    }
    t.exp[255] = t.exp[0];
    return t;
}

constexpr GaloisTables Galois = makeGaloisTables();

constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0) return 0;
    return Galois.exp[static_cast<std::size_t>((Galois.log[a] + Galois.log[b]) % 255)];
}

// The error-correction lengths of the size table, and for each the
// coefficients of the product of (x - 2^i), i = 1..n, constant term first
// with the leading 1 left out.
constexpr int EccLengths[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
constexpr int MaxEccLength = 68;
using GeneratorTable = std::array<std::uint8_t, MaxEccLength>;

constexpr GeneratorTable makeGenerator(int n) {
    std::array<std::uint8_t, MaxEccLength + 1> c{};  // c[k]: coefficient of x^k
    c[0] = 1;
    for (int i = 1; i <= n; ++i) {
        std::uint8_t root = Galois.exp[static_cast<std::size_t>(i)];
        // Multiply by (x + root); minus is plus in GF(2^8).
        for (int k = i; k >= 1; --k)
            c[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k - 1)] ^ gfMul(c[static_cast<std::size_t>(k)], root);
        c[0] = gfMul(c[0], root);
    }
    GeneratorTable g{};
    for (int k = 0; k < n; ++k) g[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
    return g;
}

constexpr std::array<GeneratorTable, std::size(EccLengths)> makeGenerators() {
    std::array<GeneratorTable, std::size(EccLengths)> all{};
    for (std::size_t i = 0; i < std::size(EccLengths); ++i) all[i] = makeGenerator(EccLengths[i]);
    return all;
}

constexpr auto Generators = makeGenerators();

// --- helpers of the encodation schemes

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A character outside the scheme's own set: upper shift for bytes of 128 or
// more, otherwise the byte + 1. Returns false when it does not fit.
bool putAsciiChar(unsigned char c, std::vector<std::uint8_t>& out, int& p, int end) {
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
    int n = 0;
    if (c >= 128) {
        values[n++] = 1;   // Shift 2
        values[n++] = 30;  // Upper Shift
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
        values[n++] = 1;
        values[n++] = c - 33;
    } else if (c >= 58 && c <= 64) {
        values[n++] = 1;
        values[n++] = c - 58 + 15;
    } else if (c >= 91 && c <= 95) {
        values[n++] = 1;
        values[n++] = c - 91 + 22;
    } else {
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
    Buffer buffer(CodewordBufferSize, 0);

    int headerCodewords = 0;
    if (flags & FlagHeaderOptions) {
        headerCodewords = encodeHeader(data, length, buffer);
        if (headerCodewords < 0) return BadHeader;
    }

    const SizeRecord* requested = nullptr;
    if (rows != 0 || cols != 0) {
        for (const auto& s : sizes)
            if (s.rows == rows && s.cols == cols) requested = &s;
        if (!requested) return NoSuchSize;
    }
    const int capacity = (requested ? requested->dataCodewords : MaxDataCodewords) - headerCodewords;
    const int written = encodeData(data + headerLength, length - headerLength, buffer, headerCodewords, capacity,
                                   requested != nullptr);
    if (written < 0) return DataTooLong;
    const int count = headerCodewords + written;

    const SizeRecord* size = requested;
    if (!size) {
        for (const auto& s : sizes)
            if (s.rows == s.cols && s.dataCodewords >= count) {
                size = &s;
                break;
            }
        if (!size) return DataTooLong;
    }
    if (flags & FlagSizeOnly) {
        rows = size->rows;
        cols = size->cols;
        return Encoded;
    }

    // Pad with the 253-state randomising; position P counts from 1.
    for (int i = count; i < size->dataCodewords; ++i) {
        if (i == count) {
            buffer[static_cast<std::size_t>(i)] = PadCodeword;
        } else {
            int v = PadCodeword + ((149 * (i + 1)) % 253) + 1;
            if (v > 254) v -= 254;
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
        }
    }

    const int nrow = size->rows - 2 * (size->rows / size->regionRows);
    const int ncol = size->cols - 2 * (size->cols / size->regionCols);
    placement = buildPlacement(nrow, ncol);
    placementRowCount = nrow;
    placementColCount = ncol;

    const int blocks = (size->dataCodewords + 2) / size->blockDataCodewords;
    const int total = size->dataCodewords + blocks * size->blockEccCodewords;
    rsEncode(buffer, size->dataCodewords, size->blockDataCodewords, size->blockEccCodewords);
    buffer.resize(static_cast<std::size_t>(total));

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
    if (dot < 0) return -1;
    headerLength = dot + 1;

    int p = 0;
    int optionIndex = 0;
    char firstOption = 0;
    auto digits = [&](int at, int count, long& value) {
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
            if (!(optionIndex == 0 || (optionIndex == 1 && (firstOption == 's' || firstOption == 'm')))) return -1;
            put(FNC1);
            i += 1;
            break;
        case 'm':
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
            put(static_cast<int>((position - 1) * 16 + (17 - count)));
            put(static_cast<int>(file / 254) + 1);
            put(static_cast<int>(file % 254) + 1);
            i += 10;
            break;
        }
        default:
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
        if (length > capacity) return -1;
        std::copy(data, data + length, out.begin() + pos);
        return length;
    default: break;
    }

    // Automatic: the fewest codewords win, the earlier scheme on a tie; with a
    // requested size the first scheme that fits.
    Buffer best;
    int bestCount = -1;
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
        if (isDigit(c) && i + 1 < length && isDigit(data[i + 1])) {
            out[static_cast<std::size_t>(p++)] =
                static_cast<std::uint8_t>(DigitPairBase + (c - '0') * 10 + (data[i + 1] - '0'));
            ++i;
        } else if (c == FNC1 && gs1) {
            out[static_cast<std::size_t>(p++)] = FNC1;
        } else if (c >= 128) {
            out[static_cast<std::size_t>(p++)] = UpperShift;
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
    if (length == 0) return 0;
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(length) * 2);
    // The last point at which the values made whole triples: only the values
    // before it are packed, the characters after it go out in ASCII.
    int packedChars = 0;
    std::size_t packedValues = 0;
    for (int i = 0; i < length; ++i) {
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
    if (2 * triples > capacity - 2) return -1;

    int p = pos;
    out[static_cast<std::size_t>(p++)] = text ? LatchText : LatchC40;
    for (int t = 0; t < triples; ++t) {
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
    if (capacity < length + (length < 250 ? 2 : 3)) return -1;
    int p = pos;
    out[static_cast<std::size_t>(p++)] = LatchBase256;
    const int first = p;
    if (length < 250) {
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(length);
    } else {
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(length / 250 + 249);
        out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(length % 250);
    }
    std::copy(data, data + length, out.begin() + p);
    p += length;
    // 255-state randomising of everything behind the latch.
    for (int i = first; i < p; ++i) {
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
            if (afterTriple) {
                if (p >= end) return -1;
                out[static_cast<std::size_t>(p++)] = Unlatch;
                afterTriple = false;
            }
            if (!putAsciiChar(data[i], out, p, end)) return -1;
            ++i;
        }
    }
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
        if (unlatch) values[valueCount++] = EdifactUnlatch;
        const int cw = valueCount == 1 ? 1 : valueCount == 2 ? 2 : 3;
        if (end - p < cw) return false;
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits = (bits << 6) | static_cast<std::uint32_t>(k < valueCount ? values[k] : 0);
        for (int k = 0; k < cw; ++k) out[static_cast<std::size_t>(p++)] = static_cast<std::uint8_t>(bits >> (16 - 8 * k));
        valueCount = 0;
        return true;
    };
    auto restInAscii = [&](int from) {
        const int n = encodeAscii(data + from, length - from, out, p, end - p);
        return n < 0 ? -1 : p + n - pos;
    };

    for (int i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        const bool edifactChar = c >= 32 && c <= 94;
        if (inEdifact && valueCount == 0 && end - p <= 2) return restInAscii(i);
        if (edifactChar) {
            if (!inEdifact) {
                // A latch here would leave no room for one group: stay in ASCII.
                if (end - p <= 3) return restInAscii(i);
                out[static_cast<std::size_t>(p++)] = LatchEdifact;
                inEdifact = true;
            }
            values[valueCount++] = c & 0x3F;
            if (valueCount == 4 && !writeGroup(false)) return -1;
        } else {
            if (inEdifact) {
                if (!writeGroup(true)) return -1;
                inEdifact = false;
            }
            if (!putAsciiChar(c, out, p, end)) return -1;
        }
    }
    if (inEdifact && !(valueCount == 0 && end - p <= 2)) {
        if (!writeGroup(true)) return -1;
    }
    return p - pos;
}

// ---------------------------------------------------------------- Reed-Solomon

std::uint8_t CDataMatrix::gfMultiply(std::uint8_t a, std::uint8_t b) { return gfMul(a, b); }

std::span<const std::uint8_t> CDataMatrix::rsGenerator(int eccLength) {
    for (std::size_t i = 0; i < std::size(EccLengths); ++i)
        if (EccLengths[i] == eccLength) return {Generators[i].data(), static_cast<std::size_t>(eccLength)};
    return {};
}

std::vector<std::uint8_t> CDataMatrix::rsEncodeBlock(std::span<const std::uint8_t> data, int eccLength) {
    const auto g = rsGenerator(eccLength);
    if (g.empty()) return {};
    const std::size_t n = g.size();
    std::vector<std::uint8_t> r(n + 1, 0);
    for (std::uint8_t d : data) {
        const std::uint8_t f = d ^ r[0];
        for (std::size_t j = 0; j < n; ++j) r[j] = r[j + 1] ^ gfMul(f, g[n - 1 - j]);
    }
    r.resize(n);
    return r;
}

// The blocks are interleaved through the whole codeword sequence: block b
// holds every B-th codeword from position b, its data codewords first and its
// error-correction codewords continuing on the same stride. Where all blocks
// are equally long this puts the k-th ECC codeword of block b at
// dataCount + b + k B. In 144x144 the two shorter blocks (155 data codewords
// against 156) reach the error-correction part first, so their ECC codewords
// lead each round: the layout zint, BWIPP and zxing use and scanners expect.
void CDataMatrix::rsEncode(std::span<std::uint8_t> buffer, int dataCount, int blockData, int blockEcc) {
    const int blocks = (dataCount + 2) / blockData;
    std::vector<std::uint8_t> block;
    for (int b = 0; b < blocks; ++b) {
        block.clear();
        for (int k = b; k < dataCount; k += blocks) block.push_back(buffer[static_cast<std::size_t>(k)]);
        const auto ecc = rsEncodeBlock(block, blockEcc);
        const int blockLength = static_cast<int>(block.size());
        for (std::size_t k = 0; k < ecc.size(); ++k)
            buffer[static_cast<std::size_t>(b + (blockLength + static_cast<int>(k)) * blocks)] = ecc[k];
    }
}

// ---------------------------------------------------------------- placement

namespace {

// The module placement walk of ISO/IEC 16022 over a data area of nrow × ncol.
class PlacementWalk {
public:
    PlacementWalk(int nrow, int ncol)
        : nrow(nrow), ncol(ncol), table(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol), 0) {}

    std::vector<std::int16_t> run() {
        int codeword = 1, row = 4, col = 0;
        do {
            if (row == nrow && col == 0) corner1(codeword++);
            if (row == nrow - 2 && col == 0 && ncol % 4 != 0) corner2(codeword++);
            if (row == nrow - 2 && col == 0 && ncol % 8 == 4) corner3(codeword++);
            if (row == nrow + 4 && col == 2 && ncol % 8 == 0) corner4(codeword++);
            do {  // up and to the right
                if (row < nrow && col >= 0 && empty(row, col)) utah(row, col, codeword++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol);
            row += 1;
            col += 3;
            do {  // down and to the left
                if (row >= 0 && col < ncol && empty(row, col)) utah(row, col, codeword++);
                row += 2;
                col -= 2;
            } while (row < nrow && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow || col < ncol);
        // An untouched bottom-right corner gets the fixed pattern.
        if (empty(nrow - 1, ncol - 1)) {
            at(nrow - 1, ncol - 1) = 1;
            at(nrow - 2, ncol - 2) = 1;
        }
        return std::move(table);
    }

private:
    std::int16_t& at(int r, int c) { return table[static_cast<std::size_t>(r) * static_cast<std::size_t>(ncol) + static_cast<std::size_t>(c)]; }
    bool empty(int r, int c) { return at(r, c) == 0; }

    void module(int r, int c, int codeword, int bit) {
        if (r < 0) {
            r += nrow;
            c += 4 - ((nrow + 4) % 8);
        }
        if (c < 0) {
            c += ncol;
            r += 4 - ((ncol + 4) % 8);
        }
        at(r, c) = static_cast<std::int16_t>(codeword * 8 + bit);
    }
    void utah(int r, int c, int cw) {
        module(r - 2, c - 2, cw, 0);
        module(r - 2, c - 1, cw, 1);
        module(r - 1, c - 2, cw, 2);
        module(r - 1, c - 1, cw, 3);
        module(r - 1, c, cw, 4);
        module(r, c - 2, cw, 5);
        module(r, c - 1, cw, 6);
        module(r, c, cw, 7);
    }
    void corner1(int cw) {
        module(nrow - 1, 0, cw, 0);
        module(nrow - 1, 1, cw, 1);
        module(nrow - 1, 2, cw, 2);
        module(0, ncol - 2, cw, 3);
        module(0, ncol - 1, cw, 4);
        module(1, ncol - 1, cw, 5);
        module(2, ncol - 1, cw, 6);
        module(3, ncol - 1, cw, 7);
    }
    void corner2(int cw) {
        module(nrow - 3, 0, cw, 0);
        module(nrow - 2, 0, cw, 1);
        module(nrow - 1, 0, cw, 2);
        module(0, ncol - 4, cw, 3);
        module(0, ncol - 3, cw, 4);
        module(0, ncol - 2, cw, 5);
        module(0, ncol - 1, cw, 6);
        module(1, ncol - 1, cw, 7);
    }
    void corner3(int cw) {
        module(nrow - 3, 0, cw, 0);
        module(nrow - 2, 0, cw, 1);
        module(nrow - 1, 0, cw, 2);
        module(0, ncol - 2, cw, 3);
        module(0, ncol - 1, cw, 4);
        module(1, ncol - 1, cw, 5);
        module(2, ncol - 1, cw, 6);
        module(3, ncol - 1, cw, 7);
    }
    void corner4(int cw) {
        module(nrow - 1, 0, cw, 0);
        module(nrow - 1, ncol - 1, cw, 1);
        module(0, ncol - 3, cw, 2);
        module(0, ncol - 2, cw, 3);
        module(0, ncol - 1, cw, 4);
        module(1, ncol - 3, cw, 5);
        module(1, ncol - 2, cw, 6);
        module(1, ncol - 1, cw, 7);
    }

    int nrow, ncol;
    std::vector<std::int16_t> table;
};

} // namespace

std::vector<std::int16_t> CDataMatrix::buildPlacement(int nrow, int ncol) {
    if (nrow < 6 || ncol < 6) return {};
    return PlacementWalk(nrow, ncol).run();
}

// ---------------------------------------------------------------- bitmap

void CDataMatrix::fillBitmap(const Buffer& codewords, const SizeRecord& size) {
    const int bytesPerRow = (size.cols + 7) / 8;
    bitmap.assign(static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(size.rows), 0);
    auto set = [&](int r, int c) {
        bitmap[static_cast<std::size_t>(r * bytesPerRow + c / 8)] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
    };

    for (int top = 0; top < size.rows; top += size.regionRows) {
        for (int left = 0; left < size.cols; left += size.regionCols) {
            const int bottom = top + size.regionRows - 1, right = left + size.regionCols - 1;
            for (int r = top; r <= bottom; ++r) set(r, left);               // solid left edge
            for (int c = left; c <= right; ++c) set(bottom, c);             // solid bottom edge
            for (int c = left; c <= right; c += 2) set(top, c);             // top timing, dark at the left corner
            for (int r = top + 1; r <= bottom; r += 2) set(r, right);       // right timing, top-right light
        }
    }

    const int innerRows = size.regionRows - 2, innerCols = size.regionCols - 2;
    for (int dr = 0; dr < placementRowCount; ++dr) {
        const int r = dr / innerRows * size.regionRows + 1 + dr % innerRows;
        for (int dc = 0; dc < placementColCount; ++dc) {
            const int v = placement[static_cast<std::size_t>(dr * placementColCount + dc)];
            bool dark = v == 1;
            if (v >= 8) {
                const int n = v / 8, b = v % 8;
                dark = (codewords[static_cast<std::size_t>(n - 1)] << b) & 0x80;
            }
            if (dark) set(r, dc / innerCols * size.regionCols + 1 + dc % innerCols);
        }
    }
}

bool CDataMatrix::module(int r, int c) const {
    if (bitmap.empty() || r < 0 || c < 0 || r >= bitmapRows || c >= bitmapCols) return false;
    const int bytesPerRow = (bitmapCols + 7) / 8;
    return bitmap[static_cast<std::size_t>(r * bytesPerRow + c / 8)] & (0x80 >> (c % 8));
}
