/*
 * Keeps the bleed within its limits and loads it, with the mark switches, from the stored
 * settings.
 */
#include "print/SheetOptions.h"

#include "platform/Settings.h"

#include <cmath>

float SheetOptions::clampedBleed() const {
    // Infinity also counts as no bleed, not as kMaxBleed.
    if (!std::isfinite(bleed) || bleed < 0) return 0;
    return std::min(bleed, kMaxBleed);
}

void SheetOptions::readMarks(const Settings& defaults) {
    bleed = defaults.floatForKey("Printing Bleeds");
    bleed = clampedBleed();
    cropMarks = defaults.boolForKey("CropMarks");
    trimMarks = defaults.boolForKey("TrimMarks");
}
