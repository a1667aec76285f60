#pragma once
// The paper a document prints on: its size in points as oriented (a landscape
// Letter is 792 wide and 612 high) and the orientation, 0 portrait or 1
// landscape. Documents store both; every sheet output and the sheet preview
// read them.

#include "platform/Geometry.h"

#include <string>

class PageSetup {
public:
    // US Letter, portrait, until the print system's default is set.
    PageSetup() = default;
    // The orientation first, then the size as given; invalid values leave
    // Letter portrait in place.
    PageSetup(SizeF orientedPaper, int orientation);

    static constexpr SizeF kLetter{612, 792};
    static constexpr SizeF kA4{595.2756, 841.8898};
    // A paper side beyond this (200 inches) is not a sheet of label stock.
    static constexpr double kMaxSide = 14400;

    // Width and height as the paper lies for its orientation.
    SizeF paperSize() const { return _paper; }
    int orientation() const { return _orientation; }
    bool isLandscape() const { return _orientation == 1; }
    // The paper as oriented, from the corner: every page's rectangle.
    RectF paperRect() const { return {0, 0, _paper.width, _paper.height}; }
    bool hasArea() const { return _paper.width > 0 && _paper.height > 0; }

    // Takes the size as given (already oriented). Sizes that are not finite,
    // not positive or beyond kMaxSide are refused (false, nothing changes).
    bool setPaperSize(SizeF orientedPaper);
    // Turns the paper: landscape puts the long side across, portrait down.
    // Values other than 0 and 1 are refused.
    bool setOrientation(int orientation);

    // The name of the paper in the print system ("na_letter", "iso_a4"), kept
    // so that a print dialog can show the paper by name; empty for a paper
    // known by its size only. Documents do not store it.
    const std::string& paperName() const { return _paperName; }
    void setPaperName(std::string name) { _paperName = std::move(name); }

    friend bool operator==(const PageSetup&, const PageSetup&) = default;

private:
    SizeF _paper = kLetter;
    int _orientation = 0;
    std::string _paperName;
};
