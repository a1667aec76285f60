#include "canvas/RulerUnits.h"

#include <cmath>
#include <limits>

const RulerUnit& rulerUnitNamed(const std::string& displayName) {
    return rulerUnit(MeasurementUnit(displayName).kind());
}

namespace {

// The factors of a cycle that are in use.
std::vector<double> cycleOf(const std::array<double, 2>& cycle) {
    std::vector<double> factors;
    for (double f : cycle)
        if (f > 0) factors.push_back(f);
    return factors;
}

std::string labelText(double value) { return std::to_string(static_cast<long long>(value)); }

double fallbackExtent(std::string_view label) { return 7.0 * static_cast<double>(label.size()); }

// Every label of the stretch fits the spacing. The outermost labels have the
// most digits, so they are tried first; the rest only when those pass, so at
// most the labels that fit into the stretch are measured.
bool labelsFit(double step, double unitPx, double zero, double from, double to, const RulerLabelExtent& extent) {
    const double spacing = step * unitPx;
    if (!(spacing > 0) || !std::isfinite(spacing)) return false;
    const double first = std::floor((from - zero) / spacing) - 1;
    const double last = std::ceil((to - zero) / spacing);
    auto fits = [&](double n) { return kRulerLabelInset + extent(labelText(n * step)) + kRulerLabelGap <= spacing; };
    if (!fits(first) || !fits(last) || !fits(0)) return false;
    for (double n = first + 1; n < last; ++n)
        if (!fits(n)) return false;
    return true;
}

}  // namespace

RulerTickLayout layoutRulerTicks(UnitKind kind, double scale, double originOffset, double visibleStart,
                                 double visibleLength, const RulerLabelExtent& labelExtent) {
    RulerTickLayout layout;
    if (!(scale > 0) || !std::isfinite(scale) || !(visibleLength > 0) || !std::isfinite(visibleStart) ||
        !std::isfinite(originOffset))
        return layout;
    const RulerLabelExtent extent = labelExtent ? labelExtent : RulerLabelExtent(fallbackExtent);
    const RulerUnit& unit = rulerUnit(kind);
    const double unitPx = unit.pointsPerUnit * scale;
    const double zero = originOffset * scale;
    const double from = visibleStart;
    const double to = visibleStart + std::min(visibleLength, kRulerMaximumLength);

    // Labels: whole units, stepped up until they no longer crowd. The bound
    // keeps label values exact in double precision.
    const std::vector<double> up = cycleOf(unit.stepUpCycle);
    std::vector<std::int64_t> ups;  // the factors applied, in order
    std::int64_t step = 1;
    constexpr std::int64_t kLargestStep = std::int64_t{1} << 40;
    while (!labelsFit(static_cast<double>(step), unitPx, zero, from, to, extent) && step < kLargestStep) {
        const auto factor = static_cast<std::int64_t>(up[ups.size() % up.size()]);
        ups.push_back(factor);
        step *= factor;
    }
    const double labelSpacing = static_cast<double>(step) * unitPx;
    layout.labelStep = step;
    layout.labelSpacing = labelSpacing;

    // Finer levels: back down through the step-up cycle to one unit, then
    // through the step-down cycle, while the marks stay apart. Each level
    // divides the one above by a whole number, so marks coincide exactly.
    std::vector<std::int64_t> ratios;
    double spacing = labelSpacing;
    bool apart = true;
    for (auto it = ups.rbegin(); it != ups.rend() && apart; ++it) {
        if (spacing / static_cast<double>(*it) < kRulerMinimumTickSpacing) apart = false;
        else ratios.push_back(*it), spacing /= static_cast<double>(*it);
    }
    const std::vector<double> down = cycleOf(unit.stepDownCycle);
    for (std::size_t i = 0; apart && !down.empty() && ratios.size() < 24; ++i) {
        const auto ratio = static_cast<std::int64_t>(std::llround(1.0 / down[i % down.size()]));
        if (spacing / static_cast<double>(ratio) < kRulerMinimumTickSpacing) apart = false;
        else ratios.push_back(ratio), spacing /= static_cast<double>(ratio);
    }
    layout.finestSpacing = spacing;
    layout.levels = static_cast<int>(ratios.size()) + 1;

    // perLevel[i]: finest steps in one step of level i.
    std::vector<std::int64_t> perLevel(ratios.size() + 1, 1);
    for (std::size_t i = ratios.size(); i-- > 0;) perLevel[i] = perLevel[i + 1] * ratios[i];
    const auto perLabel = static_cast<double>(perLevel[0]);

    // A mark's position from its value in units, so that 10 cm lie at exactly
    // 10 × 28.35 points from zero.
    auto positionOf = [&](double n) { return zero + n * static_cast<double>(step) / perLabel * unitPx; };
    auto tickAt = [&](double n) {
        RulerTick t;
        t.position = positionOf(n);
        const auto k = static_cast<std::int64_t>(n);
        while (t.level + 1 < layout.levels && k % perLevel[t.level] != 0) ++t.level;
        if (t.level == 0) t.label = labelText(n / perLabel * static_cast<double>(step));
        return t;
    };

    const double firstLabel = std::floor((from - zero) / labelSpacing) * perLabel;
    const double first = std::ceil((from - zero) / spacing);
    const double last = std::floor((to - zero) / spacing);
    if (!(std::fabs(first) < 1e15) || !(std::fabs(last) < 1e15)) return layout;
    if (firstLabel < first) layout.ticks.push_back(tickAt(firstLabel));
    for (double n = first; n <= last; ++n) layout.ticks.push_back(tickAt(n));
    return layout;
}
