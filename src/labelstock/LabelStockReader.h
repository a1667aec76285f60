#pragma once
// Readers of the tab-separated stock files. Every record has thirteen columns:
// product code, category, description, type, label height, width, corner radius,
// labels across, labels down, top margin, left margin, horizontal pitch, vertical
// pitch. The files differ in how they are cut into records and in their units:
//
//   AveryA4, AveryUS   raw bytes, a CR (byte 13) after each record, inches
//   AveryUSmore        UTF-8 text, one record per LF-terminated line, inches
//   Herma, Sigel       ASCII text, LF (CR when the file holds no LF), millimetres

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labelstock/TLabelType.h"

class LabelStockReader {
public:
    // Counts beyond this many labels across or down are no sheet anyone prints.
    static constexpr long kMaxLabelsPerAxis = 1000;
    // Longer lengths (inches) are no sheet either, and would not survive the
    // narrowing to single precision as finite values.
    static constexpr double kMaxLength = 10000;

    // One record of the CR-separated and metric files: four texts up to tabs, then
    // nine numbers. A description in double quotes loses its first and last
    // character; the vendor word "Herma" or "Sigel" in column 2 makes the code
    // "<code> <vendor>" and the description the category; with `metric` the seven
    // lengths are millimetres. Nothing for a record that is incomplete or fails
    // `isSound`.
    static std::optional<TLabelType> parseRecord(std::string_view record, bool metric);
    // One line of the "AveryUSmore" file, split at tabs: texts copied as they are
    // (no quote removal, no vendor rule), numbers read as single precision, counts
    // truncated toward zero.
    static std::optional<TLabelType> parseColumns(std::string_view line);

    // The records of a CR-separated file: the first starts at the first byte, each
    // further one right after a CR.
    static std::vector<std::string_view> splitAtCR(std::string_view data);
    // The lines of a metric file: cut at LF, or at CR when that gives one piece.
    static std::vector<std::string_view> splitLines(std::string_view data);

    // A record may be used: 1 to kMaxLabelsPerAxis labels across and down, a label
    // of some size, every length finite, not negative and below kMaxLength.
    static bool isSound(const TLabelType& entry);

    // The number at the start of a text as a single-precision value, after leading
    // white space; 0 when the text does not begin with one.
    static float leadingFloat(std::string_view text);
};
