/*
 * Turns raw numbers into normalised colour values, converts them between grey, RGB and CMYK, and
 * writes and reads them as text and archives. The named factories, the conversions and the decoder
 * build new values through Colour::make, which clamps what it is given and zeroes unused slots.
 * Conversions to RGB, and from RGB or CMYK to grey, go by way of rgba(); the CMYK direction has
 * its own branches so that ink values are not needlessly recomputed. The values hold no shared
 * state, so the order of calls does not matter.
 */
#include "platform/Color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// NaN and both infinities become 0, so positive infinity does not turn into 1; finite values are
// clamped, for example 1.5 to 1.
double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Components in descriptions: up to 4 decimals, trailing zeros dropped.
std::string num(double v) {
    // Independent of the locale: a decimal point whatever LC_NUMERIC says.
    char buf[64];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    // A failed conversion gives an empty string. Otherwise 0.5 arrives as "0.5000" and is cut to
    // "0.5", while "1.0000" shrinks to "1." and then loses its point.
    std::string s(buf, error == std::errc() ? end : buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.00001 rounds to "-0.0000", which the trimming above leaves
    // as "-0".
    if (s == "-0") s = "0";
    return s;
}

const char* spaceName(ColourSpace s) {
    switch (s) {
    case ColourSpace::Calibrated: return "calibrated";
    case ColourSpace::Device: return "device";
    case ColourSpace::Generic: return "generic";
    }
    // Reached only with a value outside the enumeration; decode() would reject the resulting empty
    // name.
    return "";
}

}  // namespace

RGBA rgbFromCMYK(double c, double m, double y, double k, double alpha) {
    c = unit(c), m = unit(m), y = unit(y), k = unit(k);
    // With C = 0.2 and K = 0.5, red is 0.8 × 0.5 = 0.4.
    return {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k), unit(alpha)};
}

std::array<double, 4> cmykFromRGB(double r, double g, double b) {
    r = unit(r), g = unit(g), b = unit(b);
    double k = 1 - std::max({r, g, b});
    // Pure black leaves 1 − K = 0, so it must return before the divisions below.
    if (k >= 1) return {0, 0, 0, 1};
    // RGB (0.5, 0.25, 0) has K = 0.5, which gives C = 0, M = 0.25 / 0.5 = 0.5 and Y = 0.5 / 0.5 =
    // 1.
    return {(1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k};
}

Colour Colour::make(ColourModel model, ColourSpace space, std::array<double, 4> components, double alpha) {
    Colour c;
    c._model = model;
    c._space = space;
    int n = c.componentCount();
    // Slots past the model's count are set to 0 because the defaulted equality compares all four;
    // leftovers there would make equal colours differ.
    for (int i = 0; i < 4; ++i) c._components[static_cast<std::size_t>(i)] = i < n ? unit(components[static_cast<std::size_t>(i)]) : 0.0;
    c._alpha = unit(alpha);
    return c;
}

Colour Colour::calibratedWhite(double w, double a) { return make(ColourModel::Grey, ColourSpace::Calibrated, {w}, a); }
Colour Colour::deviceWhite(double w, double a) { return make(ColourModel::Grey, ColourSpace::Device, {w}, a); }
Colour Colour::genericGrey(double w, double a) { return make(ColourModel::Grey, ColourSpace::Generic, {w}, a); }
Colour Colour::calibratedRGB(double r, double g, double b, double a) {
    return make(ColourModel::RGB, ColourSpace::Calibrated, {r, g, b}, a);
}
Colour Colour::deviceRGB(double r, double g, double b, double a) {
    return make(ColourModel::RGB, ColourSpace::Device, {r, g, b}, a);
}
Colour Colour::genericRGB(double r, double g, double b, double a) {
    return make(ColourModel::RGB, ColourSpace::Generic, {r, g, b}, a);
}
Colour Colour::deviceCMYK(double c, double m, double y, double k, double a) {
    return make(ColourModel::CMYK, ColourSpace::Device, {c, m, y, k}, a);
}
Colour Colour::genericCMYK(double c, double m, double y, double k, double a) {
    return make(ColourModel::CMYK, ColourSpace::Generic, {c, m, y, k}, a);
}

Colour Colour::withAlpha(double alpha) const {
    Colour c = *this;
    c._alpha = unit(alpha);
    return c;
}

RGBA Colour::rgba() const {
    const auto& v = _components;
    switch (_model) {
    case ColourModel::Grey: return {v[0], v[0], v[0], _alpha};
    case ColourModel::RGB: return {v[0], v[1], v[2], _alpha};
    case ColourModel::CMYK: return rgbFromCMYK(v[0], v[1], v[2], v[3], _alpha);
    }
    return {};
}

Colour Colour::convertedToRGB(ColourSpace space) const {
    if (_model == ColourModel::RGB && _space == space) return *this;
    RGBA c = rgba();
    return make(ColourModel::RGB, space, {c.r, c.g, c.b}, _alpha);
}

Colour Colour::convertedToGrey(ColourSpace space) const {
    if (_model == ColourModel::Grey && _space == space) return *this;
    // Copying the white value keeps it exact, where the weighted sum below could change its last
    // bits.
    if (_model == ColourModel::Grey) return make(ColourModel::Grey, space, _components, _alpha);
    RGBA c = rgba();
    return make(ColourModel::Grey, space, {0.299 * c.r + 0.587 * c.g + 0.114 * c.b}, _alpha);
}

Colour Colour::convertedToCMYK(ColourSpace space) const {
    // Only the space changes here. A trip through RGB would lose the ink split: CMYK (0.5, 0.5,
    // 0.5, 0) would come back as (0, 0, 0, 0.5).
    if (_model == ColourModel::CMYK) return _space == space ? *this : make(ColourModel::CMYK, space, _components, _alpha);
    // Grey needs its own branch because slots 1 and 2 are 0 in that model; the RGB line below
    // would read white as pure red.
    if (_model == ColourModel::Grey) return make(ColourModel::CMYK, space, {0, 0, 0, 1 - _components[0]}, _alpha);
    return make(ColourModel::CMYK, space, cmykFromRGB(_components[0], _components[1], _components[2]), _alpha);
}

std::string Colour::description() const {
    std::string s = spaceName(_space);
    const auto& v = _components;
    switch (_model) {
    case ColourModel::Grey: s += " white " + num(v[0]); break;
    case ColourModel::RGB: s += " RGB (" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ")"; break;
    case ColourModel::CMYK:
        s += " CMYK (" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ", " + num(v[3]) + ")";
        break;
    }
    // The test uses the exact value but the text is rounded, so an alpha of 0.99999 prints as
    // "alpha 1".
    if (_alpha != 1) s += ", alpha " + num(_alpha);
    return s;
}

void ArchiveCodec<Colour>::encode(const Colour& c, ArchiveWriter& w) {
    // These spellings, and those of spaceName(), are matched literally by decode(), so both sides
    // have to change together.
    const char* model = c.model() == ColourModel::Grey ? "gray" : c.model() == ColourModel::RGB ? "rgb" : "cmyk";
    w.set("model", model);
    w.set("space", spaceName(c.space()));
    PlistArray parts;
    parts.reserve(static_cast<std::size_t>(c.componentCount()));
    for (int i = 0; i < c.componentCount(); ++i) parts.emplace_back(c.component(i));
    w.set("components", PropertyList(std::move(parts)));
    w.set("alpha", c.alpha());
}

std::optional<Colour> ArchiveCodec<Colour>::decode(ArchiveReader& r) {
    std::string model = r.string("model");
    std::string space = r.string("space");
    const PlistArray& parts = r.array("components");
    double alpha = r.real("alpha", 1.0);
    // One check covers all four reads, before any of their results is interpreted.
    if (!r.ok()) return std::nullopt;
    ColourModel m;
    std::size_t count;
    if (model == "gray") m = ColourModel::Grey, count = 1;
    else if (model == "rgb") m = ColourModel::RGB, count = 3;
    else if (model == "cmyk") m = ColourModel::CMYK, count = 4;
    else return r.fail("Unknown colour model \"" + model + "\"");
    ColourSpace sp;
    if (space == "calibrated") sp = ColourSpace::Calibrated;
    else if (space == "device") sp = ColourSpace::Device;
    else if (space == "generic") sp = ColourSpace::Generic;
    else return r.fail("Unknown colour space \"" + space + "\"");
    // The count must match the model exactly; this also keeps the loop below within both arrays.
    if (parts.size() != count) return r.fail("Wrong number of colour components");
    std::array<double, 4> v{0, 0, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        if (!parts[i].isNumber()) return r.fail("Colour component is not a number");
        v[i] = parts[i].asReal();
    }
    // make() clamps again, so an archived component of 1.5 is accepted and becomes 1.
    return Colour::make(m, sp, v, alpha);
}
