#pragma once
// The state of the font panel, standing in for the platform's shared font
// manager: the font the panel shows as selected (and whether the selection
// holds several fonts), and the change the user last made in the panel, which
// `convertFont` applies to any font — so a family picked in the panel changes
// the family of each text run and keeps its size and traits.
//
// Main thread only, like every user-interface state.

#include "platform/Font.h"

#include <optional>
#include <string>
#include <vector>

class FontPanel {
public:
    static FontPanel& shared();

    const Font& selectedFont() const { return _selected; }
    bool isMultiple() const { return _multiple; }
    void setSelectedFont(const Font& font, bool multiple);

    // The user's last action in the panel. Each replaces the pending change.
    void chooseFont(const Font& font);          // a whole font: family, size and traits
    void chooseFamily(const std::string& family);
    void chooseSize(double size);
    void chooseWeight(int weight);
    void chooseItalic(bool italic);
    // Bigger and Smaller: every font grows or shrinks by `points`, never
    // below kSmallestSize.
    void chooseSizeStep(double points);
    void clearChange();

    // One step of Bigger and Smaller, in points.
    static constexpr double kSizeStep = 1;
    // The smallest size a step leaves.
    static constexpr double kSmallestSize = 1;

    // `font` with the pending change applied; the font itself when there is none.
    Font convertFont(const Font& font) const;

    // Families the panel offers (installed families, sorted).
    static std::vector<std::string> availableFamilies();

private:
    struct Change {
        std::optional<std::string> family;
        std::optional<double> size;
        std::optional<double> sizeStep;
        std::optional<int> weight;
        std::optional<bool> italic;
    };
    Font _selected = Font::userFont(12);
    bool _multiple = false;
    Change _change;
};
