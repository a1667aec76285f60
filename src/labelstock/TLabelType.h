#pragma once
// One entry of the delivered stock database. Texts are held inline in fixed,
// NUL-terminated fields, as the whole database is loaded at start-up into one
// array of these records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "labelstock/LabelStockItem.h"
#include "labelstock/TLabel.h"

class TLabelType : public LabelStockItem {
public:
    static constexpr std::size_t kCodeSize = 15;  // at most 14 bytes of text
    static constexpr std::size_t kTextSize = 63;  // at most 62 bytes of text

    char productCode[kCodeSize] = {};
    char productCategory[kTextSize] = {};
    char productDescription[kTextSize] = {};
    char productType[kTextSize] = {};  // empty for entries of the XML file
    double labelHeight = 0;            // inches
    double labelWidth = 0;
    double labelRadius = 0;
    int64_t numberAcross = 0;
    int64_t numberDown = 0;
    double topMargin = 0;
    double leftMargin = 0;
    double horPitch = 0;  // label width plus the gap between columns
    double verPitch = 0;  // label height plus the gap between rows

    // The product code, decoded as UTF-8 (bytes that are not UTF-8 are read as
    // Latin-1, so a name is never lost).
    std::string getName() const override;
    bool isExpandable() const override { return false; }
    // The sheet format this entry describes, named by its product code.
    TLabel getLabelStruct() const;

    // Copies text into a field, cut at the last whole UTF-8 character that fits.
    template <std::size_t N>
    static void copyText(char (&field)[N], std::string_view text) {
        copyTextInto(field, N, text);
    }
    static void copyTextInto(char* field, std::size_t size, std::string_view text);
};

// The outline a stock entry gets: none when the radius is 0; rounded corners while
// the radius stays below half the exact larger side; an oval otherwise.
TLabelShape labelShapeFor(float width, float height, float radius);

// The bytes of a fixed text field up to its NUL, as a string.
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return std::string_view(field, n);
}

// UTF-8 text of some bytes: valid UTF-8 as it is, anything else read as Latin-1.
std::string decodeUtf8OrLatin1(std::string_view bytes);
