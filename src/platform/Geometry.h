#pragma once
// Plane geometry in points (1/72 inch). Canvas coordinates are flipped: y grows
// downward, so a rectangle's origin (x, y) is its top-left corner on screen.

#include <algorithm>
#include <cmath>

struct PointF {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct SizeF {
    double width = 0;
    double height = 0;
    friend bool operator==(const SizeF&, const SizeF&) = default;
};

struct RectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr RectF() = default;
    constexpr RectF(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
    constexpr RectF(PointF origin, SizeF size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

    PointF origin() const { return {x, y}; }
    SizeF size() const { return {width, height}; }
    double minX() const { return std::min(x, x + width); }
    double maxX() const { return std::max(x, x + width); }
    double minY() const { return std::min(y, y + height); }
    double maxY() const { return std::max(y, y + height); }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    PointF center() const { return {midX(), midY()}; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    // Half-open on the far edges, as hit testing on a pixel grid expects.
    bool contains(PointF p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const RectF& r) const {
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() &&
               r.minY() < maxY();
    }
    RectF standardized() const { return {minX(), minY(), std::fabs(width), std::fabs(height)}; }
    RectF insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    RectF offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    RectF unionWith(const RectF& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
    }
    RectF intersection(const RectF& r) const {
        double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Smallest rectangle on whole points that holds this one.
    RectF integral() const {
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }
    friend bool operator==(const RectF&, const RectF&) = default;
};

#include <string>
#include <string_view>

// Text forms that documents store: "{x, y}", "{w, h}" and "{{x, y}, {w, h}}".
// Numbers are written with up to 17 significant digits so that they read back
// exactly. Parsing is tolerant the way document readers need it: numbers are
// taken in order from the text, anything that is not part of a number is
// skipped, and missing numbers are 0 ("{3}" reads as {3, 0}; "" as {0, 0}).
std::string stringFromPoint(PointF p);
std::string stringFromSize(SizeF s);
std::string stringFromRect(const RectF& r);
PointF pointFromString(std::string_view text);
SizeF sizeFromString(std::string_view text);
RectF rectFromString(std::string_view text);
