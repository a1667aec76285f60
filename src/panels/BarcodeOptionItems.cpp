#include "panels/BarcodeOptionItems.h"

#include "localisation/Language.h"

#include <array>

namespace {

// title, tag (the stored value), translated
constexpr std::array<BarcodeOptionItem, 5> kCharacterGap = {{
    {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5},
}};

// The prefixes 978, 979 and 9790 (the record's 0, "977", belongs to ISSN).
constexpr std::array<BarcodeOptionItem, 3> kAttachment = {{
    {"978", 1}, {"979", 2}, {"9790", 3},
}};

// Each hyphenation row written out on the sample ISBN 0-306-40615-2; row 15
// has no hyphens.
constexpr std::array<BarcodeOptionItem, 16> kISBNPattern = {{
    {"0-3064061-5-2", 0},  {"0-306406-15-2", 1},  {"0-30640-615-2", 2},  {"0-3064-0615-2", 3},
    {"0-306-40615-2", 4},  {"0-30-640615-2", 5},  {"03-064061-5-2", 6},  {"03-06406-15-2", 7},
    {"03-0640-615-2", 8},  {"03-064-0615-2", 9},  {"03-06-40615-2", 10}, {"030-64061-5-2", 11},
    {"030-6406-15-2", 12}, {"030-640-615-2", 13}, {"030-64-0615-2", 14}, {"0306406152", 15},
}};

// Each grouping written out on the sample number; 0 leaves the digits together.
constexpr std::array<BarcodeOptionItem, 6> kTextGrouping = {{
    {"12345678901231", 0},
    {"1 23 45678 90123 1", 1},
    {"1 23456 7890123 1", 2},
    {"1 2345678 90123 1", 3},
    {"123 45678 90123 1", 4},
    {"12 34567890123 1", 5},
}};

constexpr std::array<BarcodeOptionItem, 3> kLabelAlignment = {{
    {"Left", 1, true}, {"Center", 2, true}, {"Right", 3, true},
}};

// Recovery of about 7, 15, 25 and 30 % of the symbol.
constexpr std::array<BarcodeOptionItem, 4> kQRErrorLevel = {{
    {"L", 0}, {"M", 1}, {"Q", 2}, {"H", 3},
}};

}  // namespace

std::span<const BarcodeOptionItem> barcodeOptionItems(BarcodeOption option) {
    switch (option) {
        case BarcodeOption::CharacterGap: return kCharacterGap;
        case BarcodeOption::Attachment: return kAttachment;
        case BarcodeOption::ISBNPattern: return kISBNPattern;
        case BarcodeOption::TextGrouping: return kTextGrouping;
        case BarcodeOption::LabelAlignment: return kLabelAlignment;
        case BarcodeOption::QRErrorLevel: return kQRErrorLevel;
    }
    return {};
}

std::string barcodeOptionTitle(const BarcodeOptionItem& item) {
    return item.translated ? localizedText(item.title) : std::string(item.title);
}
