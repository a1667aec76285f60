#pragma once
// The table of stroke dash patterns an object's line pattern indexes. Each
// pattern alternates dash and gap lengths in units of the stroke width;
// pattern 0 is a solid line and is never used as a dash.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDashArray {
public:
    static constexpr int kPatternCount = 22;

    // Builds the table: one list of decimal texts per pattern.
    CDashArray();
    ~CDashArray() { _dashArray.clear(); }

    // A new copy of the table (the caller owns it).
    static std::vector<std::vector<std::string>> array();
    const std::vector<std::vector<std::string>>& dashArray() const { return _dashArray; }

    // The dash lengths in points of pattern `index` for a stroke of `width`
    // points (lengths × width, × 1 when the width is 0 or less). Empty (a
    // solid line) for pattern 0 and for any index outside the table: documents
    // and the inspector only ever carry the 22 patterns, so anything else is
    // damage and draws solid.
    static std::vector<double> dashLengths(std::int32_t index, double width);

private:
    std::vector<std::vector<std::string>> _dashArray;
};
