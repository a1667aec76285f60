/*
 * Lists the barcode pane's controls in a fixed table and works out, for a barcode type, which of
 * them are enabled. barcodeDrawerFlags() finds the type in ranges of types, each with a bit set of
 * tags, and barcodeDrawerFlagIndex() turns a tag into its place in the result. Lookups by control
 * search the table through barcodeDrawerControlIndex(). Cutting a data file into pieces stands
 * apart from both. Nothing here keeps state between calls, so their order does not matter.
 */
#include "panels/BarcodeDrawerControls.h"

#include "barcodeengine/BarcodeTypes.h"

#include <glib.h>

#include <algorithm>

namespace {

using C = BarcodeDrawerControl;
using K = PaneControlKind;

// tag, kind, caption, the field a stepper moves with
constexpr std::array<PaneControlInfo, kBarcodeDrawerControlCount> kControls = {{
    {2, K::PopUp, "Symbology:", 2},
    {1, K::Field, "Data:", 1},
    {3, K::Field, "Bar Width:", 3},
    {13, K::Stepper, "", 3},
    {4, K::Field, "Width Adjustment:", 4},
    {14, K::Stepper, "", 4},
    {5, K::Field, "Bar Height:", 5},
    {55, K::Stepper, "", 5},
    {15, K::Label, "", 15},
    {6, K::PopUp, "", 6},
    {30, K::PopUp, "Hyphenation:", 30},
    {7, K::CheckBox, "Human Readable Text", 7},
    {8, K::CheckBox, "System Number", 8},
    {9, K::CheckBox, "Check Char", 9},
    {10, K::CheckBox, "Start/Stop Characters", 10},
    {11, K::CheckBox, "Check Symbol", 11},
    {12, K::CheckBox, "Bearer Bars", 12},
    {20, K::Switch, "Numbering", 20},
    {50, K::Switch, "Text Only", 50},
    {100, K::Tabs, "", 100},
    {31, K::Field, "Prefix:", 31},
    {21, K::Field, "Counter:", 21},
    {22, K::Stepper, "", 21},
    {23, K::Field, "Suffix:", 23},
    {24, K::Field, "Increment:", 24},
    {25, K::Stepper, "", 24},
    {26, K::Field, "Repeat:", 26},
    {27, K::Stepper, "", 26},
    {28, K::Label, "Data File:", 28},
    {101, K::Button, "Browse...", 101},
}};

// Which controls each symbology offers besides the symbology pop-up, as a
// set of tags (bit t for tag t); the data field goes with the sequence
// switch unless the type takes no data (BarAbility::NoData).
struct FlagRow {
    int firstType, lastType;
    // With 32 bits a row holds tags up to 31; the height stepper, tag 55, gets its flag through
    // tag 5 instead.
    std::uint32_t tags;
};

// tags({3, 4}) gives 8 + 16 = 24. A tag of 32 or more would shift past the mask's width and fail
// to compile in the constant table.
constexpr std::uint32_t tags(std::initializer_list<int> list) {
    std::uint32_t mask = 0;
    for (int t : list) mask |= 1u << t;
    return mask;
}

// first type, last type, controls
constexpr FlagRow kFlagRows[] = {
    {5, 5, tags({5})},                              // bar field: a height only
    {6, 6, tags({3, 4, 5, 7, 9, 12, 13, 14})},      // Interleaved 2 of 5
    {7, 7, tags({3, 4, 5, 6, 7, 10, 11, 13, 14})},  // Code 39
    {8, 8, tags({3, 4, 5, 7, 9, 11, 13, 14})},      // Code 128 B
    {9, 10, tags({3, 4, 5, 7, 8, 9, 13, 14})},      // UPC-A, UPC-E
    {11, 12, tags({3, 4, 5, 7, 13, 14})},           // EAN-13, EAN-8
    {13, 13, tags({3, 4, 5, 6, 7, 13, 14, 30})},    // ISBN
    {14, 14, tags({3, 4, 5, 7, 13, 14})},           // ISSN
    {15, 15, tags({3, 4, 5, 7, 11, 13, 14})},       // Codabar
    {16, 16, tags({3, 4, 5, 7, 9, 13, 14})},        // ITF-14 with bearers
    {17, 19, tags({3, 4, 5, 7, 9, 11, 13, 14})},    // Code 11, Code 93, MSI
    {21, 21, tags({3, 4, 5, 6, 7, 13, 14, 30})},    // ISBN with the prefix text
};

}  // namespace

std::span<const PaneControlInfo> barcodeDrawerControls() { return kControls; }

// Every enumerator has a row, so the 0 at the end serves only a value cast from some other number;
// 0 is also the symbology pop-up's position.
std::size_t barcodeDrawerControlIndex(BarcodeDrawerControl c) {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (kControls[i].tag == drawerTag(c)) return i;
    return 0;
}

const PaneControlInfo& barcodeDrawerControlInfo(BarcodeDrawerControl c) {
    return kControls[barcodeDrawerControlIndex(c)];
}

// Tag 13 gives 12 and tag 30 gives 14. The height field and its stepper both give 4, so one flag
// switches them together; tag 20 gives −1.
int barcodeDrawerFlagIndex(BarcodeDrawerControl c) {
    const int tag = drawerTag(c);
    if (tag >= 1 && tag <= 14) return tag - 1;
    if (c == C::ISBNFormat) return 14;
    if (c == C::BarHeightStepper) return 4;
    return -1;
}

BarcodeDrawerFlags barcodeDrawerFlags(int type, bool sequenceOn) {
    BarcodeDrawerFlags flags{};
    flags[0] = !sequenceOn && !barTypeHas(type, BarAbility::NoData);
    flags[1] = true;
    // The ranges do not overlap, so at most one row applies. A type in none of them, such as 20,
    // keeps just the flags set above.
    for (const FlagRow& row : kFlagRows) {
        if (type < row.firstType || type > row.lastType) continue;
        // Tags 1 and 2 are settled above, and 30 is the highest tag in the rows.
        for (int tag = 3; tag <= 30; ++tag) {
            if (!(row.tags & (1u << tag))) continue;
            const int index = barcodeDrawerFlagIndex(static_cast<BarcodeDrawerControl>(tag));
            if (index >= 0) flags[static_cast<std::size_t>(index)] = true;
        }
    }
    return flags;
}



// The bytes of "a,,b;" give "a", "" and "b". The delimiters are ASCII, whose bytes never occur
// inside a longer UTF-8 character, so cutting by bytes splits no character.
std::vector<std::string> splitSequenceData(std::span<const std::uint8_t> bytes) {
    auto delimiter = [](std::uint8_t b) {
        return b == ';' || b == ',' || b == ' ' || b == '\t' || b == '\n' || b == '\r';
    };
    std::vector<std::string> pieces;
    auto take = [&](std::size_t from, std::size_t to) {
        std::string piece(reinterpret_cast<const char*>(bytes.data()) + from, to - from);
        // With a length given, the check also rejects a piece that contains a zero byte; an empty
        // piece passes.
        if (g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr))
            pieces.push_back(std::move(piece));
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!delimiter(bytes[i])) continue;
        take(start, i);
        start = i + 1;
    }
    if (start < bytes.size()) take(start, bytes.size());
    return pieces;
}
