/*
 * Checks and stores the paper size and orientation, swapping the sides when they disagree with a
 * newly set orientation.
 */
#include "print/PageSetup.h"

#include <cmath>
#include <utility>

namespace {

bool validSide(double side) { return std::isfinite(side) && side > 0 && side <= PageSetup::kMaxSide; }

}  // namespace

PageSetup::PageSetup(SizeF orientedPaper, int orientation) {
    setOrientation(orientation);
    // Must come second: setOrientation may swap the sides, while this call stores the size exactly
    // as given.
    setPaperSize(orientedPaper);
}

bool PageSetup::setPaperSize(SizeF orientedPaper) {
    if (!validSide(orientedPaper.width) || !validSide(orientedPaper.height)) return false;
    _paper = orientedPaper;
    return true;
}

bool PageSetup::setOrientation(int orientation) {
    if (orientation != 0 && orientation != 1) return false;
    _orientation = orientation;
    const bool wide = _paper.width > _paper.height;
    if (wide != (orientation == 1) && _paper.width != _paper.height) std::swap(_paper.width, _paper.height);
    return true;
}
