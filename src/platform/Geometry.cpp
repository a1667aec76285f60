#include "platform/Geometry.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace {

// Shortest text that reads back to the same double; "-0" is written as "0".
// Returns the end of what was written (at most 24 characters).
char* putNumber(char* out, double v) {
    if (v == 0 || !std::isfinite(v)) {
        *out = '0';
        return out + 1;
    }
    return std::to_chars(out, out + 24, v).ptr;
}

// "{a, b}" for two numbers, "{{a, b}, {c, d}}" for four: written into one
// buffer, as documents write a frame for every object.
std::string braced(std::initializer_list<double> values) {
    char buf[4 * 26 + 8];
    char* p = buf;
    const bool rect = values.size() == 4;
    if (rect) *p++ = '{';
    int i = 0;
    for (double v : values) {
        if (i % 2 == 0) *p++ = '{';
        p = putNumber(p, v);
        if (i % 2 == 1) *p++ = '}';
        if (++i < int(values.size())) {
            *p++ = ',';
            *p++ = ' ';
        }
    }
    if (rect) *p++ = '}';
    return std::string(buf, p);
}

// Up to `Count` numbers in order of appearance; the rest are 0.
template <std::size_t Count>
std::array<double, Count> numbers(std::string_view text) {
    std::array<double, Count> out{};
    std::size_t found = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && found < Count) {
        char ch = *p;
        bool starts = (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.';
        if (!starts) {
            ++p;
            continue;
        }
        const char* q = p;
        if (*q == '+') ++q;  // from_chars takes no plus sign
        double v = 0;
        auto r = std::from_chars(q, end, v);
        if (r.ec == std::errc() && r.ptr != q) {
            out[found++] = std::isfinite(v) ? v : 0;
            p = r.ptr;
        } else if (r.ec == std::errc::result_out_of_range) {
            out[found++] = 0;  // "1e400": a number, but none a document can mean
            p = r.ptr;
        } else {
            ++p;
        }
    }
    return out;
}

}  // namespace

std::string stringFromPoint(PointF p) { return braced({p.x, p.y}); }
std::string stringFromSize(SizeF s) { return braced({s.width, s.height}); }
std::string stringFromRect(const RectF& r) { return braced({r.x, r.y, r.width, r.height}); }

PointF pointFromString(std::string_view text) {
    auto n = numbers<2>(text);
    return {n[0], n[1]};
}
SizeF sizeFromString(std::string_view text) {
    auto n = numbers<2>(text);
    return {n[0], n[1]};
}
RectF rectFromString(std::string_view text) {
    auto n = numbers<4>(text);
    return {n[0], n[1], n[2], n[3]};
}
