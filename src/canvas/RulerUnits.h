#pragma once
// The units the rulers measure in, and where a ruler puts its marks.
//
// A ruler labels whole units, stepped up through the unit's step-up cycle
// (inches 1, 2, 4, 8 …; points 1, 10, 100 …) until the labels no longer
// crowd, and puts finer marks between them: back down through the step-up
// cycle to one unit, then through the step-down cycle (inches ½, 1/10,
// 1/20, 1/100 …) while the marks stay a few pixels apart.
//
// The rulers scale centimetres at 28.35 points, a rounder figure than the
// 72 ÷ 2.54 = 28.3465 that Length converts lengths with; a length typed in
// centimetres therefore sits about 0.01 % off the ruler's marks. Every other
// conversion between units lives in Length (platform/Length.h).

#include "labelstock/MeasurementUnit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct RulerUnit {
    UnitKind kind;
    const char* nameKey;          // the display name, the bundle's default table
    const char* abbreviationKey;  // the same table
    double pointsPerUnit;
    // Factors applied in turn, round and round; 0 ends a cycle early.
    std::array<double, 2> stepUpCycle;
    std::array<double, 2> stepDownCycle;
};

// kind, name key, abbreviation key, points per unit, step-up cycle, step-down cycle
inline constexpr RulerUnit kRulerUnits[] = {
    {UnitKind::Inches, "Inches", "inch", Length::kPointsPerInch, {2, 0}, {0.5, 0.2}},
    {UnitKind::Centimeters, "Centimeters", "cm", 28.35, {2, 0}, {0.5, 0.2}},
    {UnitKind::Points, "Points", "pt", 1.0, {10, 0}, {0.5, 0}},
    {UnitKind::Picas, "Picas", "pc", Length::kPointsPerPica, {10, 0}, {0.5, 0}},
};

constexpr const RulerUnit& rulerUnit(UnitKind kind) { return kRulerUnits[static_cast<int>(kind)]; }

// The unit a ruler set to this display name measures in: a name that is none
// of the four localised names counts as inches.
const RulerUnit& rulerUnitNamed(const std::string& displayName);

// One mark of a ruler. Level 0 marks carry the labels; each further level is
// the next finer step, drawn shorter.
struct RulerTick {
    double position = 0;  // ruler coordinate, screen points
    int level = 0;
    std::string label;    // level 0 only: the value in units ("-2", "0", "10")
};

struct RulerTickLayout {
    std::int64_t labelStep = 1;  // units between labels
    double labelSpacing = 0;     // screen points between labels
    double finestSpacing = 0;    // screen points between the finest marks
    int levels = 0;              // distinct levels in use (1: labels only)
    std::vector<RulerTick> ticks;
};

// The extent of a label along the ruler, in screen points (the widget measures
// its text; on the vertical ruler the text runs along the ruler too).
using RulerLabelExtent = std::function<double(std::string_view label)>;

// Spacing rules, in screen points.
inline constexpr double kRulerMinimumTickSpacing = 4;  // finer marks stop before this
inline constexpr double kRulerLabelInset = 2;          // from a label's mark to its text
inline constexpr double kRulerLabelGap = 4;            // from one label's end to the next mark
// Ruler lengths beyond this are laid out only up to it.
inline constexpr double kRulerMaximumLength = 100000;

// The marks of one ruler. Ruler coordinates are screen points from the start
// of the canvas view: a canvas length of d points is d × scale of them, and
// the unit's zero lies at originOffset × scale (originOffset in canvas points,
// as the canvas sets it). Marks are laid out for the visible stretch
// [visibleStart, visibleStart + visibleLength), plus the last label mark
// before it, whose text may reach into sight. Labels never overlap: a label
// takes kRulerLabelInset + its extent + kRulerLabelGap of the label spacing.
// Nothing for a scale or length that is not a positive number.
RulerTickLayout layoutRulerTicks(UnitKind unit, double scale, double originOffset, double visibleStart,
                                 double visibleLength, const RulerLabelExtent& labelExtent);
