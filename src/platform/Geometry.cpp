#include "platform/Geometry.h"

#include <charconv>
#include <vector>

namespace {

// Shortest text that reads back to the same double; "-0" is written as "0".
std::string number(double v) {
    if (v == 0) return "0";
    if (!std::isfinite(v)) return "0";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Up to `count` numbers in order of appearance; the rest are 0.
std::vector<double> numbers(std::string_view text, std::size_t count) {
    std::vector<double> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && out.size() < count) {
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
            out.push_back(std::isfinite(v) ? v : 0);
            p = r.ptr;
        } else if (r.ec == std::errc::result_out_of_range) {
            out.push_back(0);  // "1e400": a number, but none a document can mean
            p = r.ptr;
        } else {
            ++p;
        }
    }
    out.resize(count, 0.0);
    return out;
}

}  // namespace

std::string stringFromPoint(PointF p) { return "{" + number(p.x) + ", " + number(p.y) + "}"; }
std::string stringFromSize(SizeF s) { return "{" + number(s.width) + ", " + number(s.height) + "}"; }
std::string stringFromRect(const RectF& r) {
    return "{" + stringFromPoint(r.origin()) + ", " + stringFromSize(r.size()) + "}";
}

PointF pointFromString(std::string_view text) {
    auto n = numbers(text, 2);
    return {n[0], n[1]};
}
SizeF sizeFromString(std::string_view text) {
    auto n = numbers(text, 2);
    return {n[0], n[1]};
}
RectF rectFromString(std::string_view text) {
    auto n = numbers(text, 4);
    return {n[0], n[1], n[2], n[3]};
}
