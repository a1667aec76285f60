#pragma once
// The items of the barcode option pop-ups, for every place that edits a
// barcode's options (the barcode panel and the barcode pane): each item's tag
// is the value the barcode record stores, its title what the menu shows.
//
// A pop-up selects the item whose tag equals the stored value; a value no item
// carries selects none (an ISBN barcode with the "977" prefix shows no
// attachment).

#include <span>
#include <string>
#include <string_view>

struct BarcodeOptionItem {
    std::string_view title;
    int tag;
    // The title is an English key of the string tables; otherwise it is shown
    // as it stands (numbers and sample texts).
    bool translated = false;
};

enum class BarcodeOption {
    CharacterGap,    // `chargap`, the Code 39 family's gap between characters: 1 to 5
    Attachment,      // `attachment`, the bookland prefix of the ISBN types
    ISBNPattern,     // `isbnFormat`, the ISBN hyphenation row 0 to 15
    TextGrouping,    // `itf14TextGroups`, the ITF-14 and EAN-14 text grouping 0 to 5
    LabelAlignment,  // where a data file's records sit on the labels
    QRErrorLevel,    // the program-wide QR correction level 0 to 3
};

std::span<const BarcodeOptionItem> barcodeOptionItems(BarcodeOption option);
// The title shown for an item (translated where it is a key).
std::string barcodeOptionTitle(const BarcodeOptionItem& item);

// The sample numbers the hyphenation and grouping titles are written with: an
// ISBN-10 without its check character, and an ITF-14 number with its own.
inline constexpr std::string_view kISBNSampleDigits = "030640615";
inline constexpr std::string_view kGroupingSampleDigits = "12345678901231";
