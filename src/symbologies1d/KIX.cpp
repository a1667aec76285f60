/*
 * Checks that data has the structure of a Dutch address and adapts the inherited drawing to a code
 * of characters alone. The structure check stops at the first mismatch and returns a number, 0 for
 * valid, that alertReason turns into text. The length range is a separate check.
 */
#include "symbologies1d/KIX.h"

bool KIX::checkLen() const {
    const std::size_t n = data().size();
    return n >= 7 && n <= 24;
}

int KIX::isValid() const {
    const std::string s = data();
    // Positions count from 1; a position beyond the data is neither letter nor digit.
    auto at = [&](std::size_t position) -> unsigned char { return position >= 1 && position <= s.size() ? s[position - 1] : 0; };
    auto letter = [&](std::size_t p) { return at(p) >= 'A' && at(p) <= 'Z'; };
    auto digit = [&](std::size_t p) { return at(p) >= '0' && at(p) <= '9'; };
    std::size_t p = 1;
    if (letter(1)) {
        if (!letter(2)) return 1;
        // Seven characters leave five after the prefix, too few even for the six of the postcode.
        if (s.size() == 7) return 2;
        p = 3;
    }
    for (int i = 0; i < 4; ++i, ++p)
        if (!digit(p)) return 3;
    for (int i = 0; i < 2; ++i, ++p)
        if (!letter(p)) return 4;
    if (!digit(p)) return 5;
    ++p;
    // With the digit required above, this takes up to five. In 1234AB123456 p stops at the sixth,
    // which is not an X: reason 6.
    for (int i = 0; i < 4 && digit(p); ++i) ++p;
    if (p <= s.size() && at(p) != 'X') return 6;
    return 0;
}

std::string KIX::alertMessage() const { return "KIX Barcode allows from 7 to 24 digits and uppercase letters"; }

std::optional<std::string> KIX::alertReason(int reason) const {
    switch (reason) {
    case 1: return "Prefix should contain two letters";
    case 2: return "No house number, should be at lease one digit";
    case 3:
    case 4: return "Postcode should contain four digits and two letters";
    case 5: return "House number should contain from one to five digits";
    case 6: return "House number extention requires 'X' separator before";
    default: return "";
    }
}

float KIX::barcodeWidth() const { return static_cast<float>(4.0 * double(data().size()) * 0.04); }

float KIX::drawStart(EngineContext&, PointF, float) { return 0; }

void KIX::drawCheck(EngineContext&, PointF&) {}

void KIX::drawEnd(EngineContext&, PointF) {}
