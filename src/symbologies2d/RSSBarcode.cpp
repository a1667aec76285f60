/*
 * Turns the encoders' element widths into rows of '1' and '0' modules and draws each run of '1' as
 * a bar. The constructor encodes the non-expanded kinds once, while the expanded kinds are encoded
 * again on every layout and bounds call. linearRows and expandedRows give heights and offsets
 * measured from the symbol's top, and drawRows adds the position and the width adjustment. Errors
 * gather in _params.errorStr, which message() reads, so a failure found by one call stops later
 * layout and drawing too.
 */
#include "symbologies2d/RSSBarcode.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "platform/DrawingContext.h"
#include "platform/Font.h"
#include "symbologies2d/CompositeComponent.h"
#include "symbologies2d/GS1BitField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One row of elements and the finder regions found in it, in drawing order.
struct BuiltRow {
    std::string modules;
    std::vector<FinderRegion> finderRegions;
};

// Elements [0, count) of `elements`, element 0 light when `whiteFirst`, drawn
// right to left when `reverse`, with a two-module guard at each end when
// `guards`. `finderStarts`: indexes of the first elements of finders.
BuiltRow buildRow(const std::uint8_t* elements, int count, bool whiteFirst, bool reverse, bool guards,
                  const std::vector<int>& finderStarts = {}, bool expanded = false) {
    BuiltRow row;
    // Colour of the first drawn element: a reversed row starts with its last.
    bool dark = !whiteFirst;
    // Colours alternate, so an even count ends in the opposite colour to its start and a reversed
    // row must begin with that one. With an odd count such as 21 both ends match and nothing
    // changes.
    if (reverse && count % 2 == 0) dark = !dark;
    // The guard module next to the data has the opposite colour to the first element, so it does
    // not merge with it: a dark start gets "10".
    if (guards) row.modules += dark ? "10" : "01";
    std::vector<int> start(count);
    bool lastDark = dark;
    for (int i = 0; i < count; ++i) {
        const int e = reverse ? count - 1 - i : i;
        // Positions are stored by element index, not by drawing order, and include the guard, so
        // the finder lookup below works for reversed rows as well.
        start[e] = static_cast<int>(row.modules.size());
        row.modules.append(elements[e], dark ? '1' : '0');
        lastDark = dark;
        dark = !dark;
    }
    if (guards) row.modules += lastDark ? "01" : "10";
    for (int f : finderStarts) {
        // A finder takes five elements; one that would run past the end of the row is left out.
        if (f < 0 || f + 5 > count) continue;
        int d[5];
        // d holds the five elements in the order they are drawn, left to right.
        for (int j = 0; j < 5; ++j) d[j] = reverse ? f + 4 - j : f + j;
        // The region covers the three elements that add up to 13 modules. Widths 3, 8, 2, 1, 1
        // give 3 + 8 + 2 = 13, so it starts at the first; drawn the other way as 1, 1, 2, 8, 3,
        // the first three add up to 4 and it starts at the third.
        if (elements[d[0]] + elements[d[1]] + elements[d[2]] == 13)
            row.finderRegions.push_back({start[d[0]], 13, expanded && reverse});
        else
            row.finderRegions.push_back({start[d[2]], 13, expanded && reverse});
    }
    return row;
}

// Works in place from both ends at once; the size check keeps a string shorter than four modules
// within bounds.
void lightenEnds(std::string& modules) {
    for (std::size_t i = 0; i < 4 && i < modules.size(); ++i) {
        modules[i] = '0';
        modules[modules.size() - 1 - i] = '0';
    }
}

}  // namespace

std::string stackedSeparator(const std::string& top, const std::string& bottom) {
    const std::size_t n = std::min(top.size(), bottom.size());
    // The outer four modules at each end are light; the rule runs on from them.
    std::string sep(n, '0');
    // Where the rows agree the separator takes the opposite colour, and where they differ it
    // alternates from the module before. Starting from a light module 0, tops 1, 0, 0 over bottoms
    // 0, 1, 0 give 1, 0, 1. Module 0 is preset because the rule needs a predecessor.
    for (std::size_t i = 1; i + 4 < n; ++i) {
        if (top[i] == bottom[i])
            sep[i] = top[i] == '1' ? '0' : '1';
        else
            sep[i] = sep[i - 1] == '1' ? '0' : '1';
    }
    // Cleared after the loop, so a differing module 4 alternates from the value computed for
    // module 3.
    lightenEnds(sep);
    return sep;
}

// Starts from the complement of the row, then thins the dark stretches that fall inside finder
// regions.
std::string rowSeparator(const std::string& row, const std::vector<FinderRegion>& finderRegions) {
    std::string sep(row.size(), '0');
    for (std::size_t i = 0; i < row.size(); ++i) sep[i] = row[i] == '1' ? '0' : '1';
    // Over the wide light elements of a finder the separator alternates, so
    // that it never runs dark over the finder's light bars.
    const int n = static_cast<int>(row.size());
    for (const FinderRegion& f : finderRegions) {
        const int end = std::min(f.first + f.length, n);
        // The direction decides which modules of a light run stay dark: a run of four gives 1010
        // from the left and 0101 from the right. Only reversed expanded rows run from the right.
        if (f.fromRight) {
            // The start is held one short of the last module because row[i + 1] is read; the other
            // branch begins at 1 for row[i - 1].
            for (int i = std::min(end, n - 1) - 1; i >= f.first; --i)
                if (row[i] == '0' && row[i + 1] == '0' && sep[i + 1] == '1') sep[i] = '0';
        } else {
            for (int i = std::max(f.first, 1); i < end; ++i)
                if (row[i] == '0' && row[i - 1] == '0' && sep[i - 1] == '1') sep[i] = '0';
        }
    }
    lightenEnds(sep);
    return sep;
}

RSSBarcode::RSSBarcode(const TBarInfo* barInfo, EngineContext& engine) : _barInfo(barInfo), _engine(engine) {
    // The encoders' symbol kinds (sParams::sym); a type of no DataBar kind
    // is refused below.
    switch (barInfo->type) {
    case kDataBarOmni: _params.sym = 1; break;
    case kDataBarTruncated: _params.sym = 2; break;
    case kDataBarStacked: _params.sym = 3; break;
    case kDataBarStackedOmni: _params.sym = 4; break;
    case kDataBarLimited: _params.sym = 5; break;
    case kDataBarExpanded: _params.sym = 6; break;
    case kDataBarExpandedStacked:
        _params.sym = 13;
        // Characters per row: ten characters are laid out as rows of 4, 4 and 2.
        _params.segWidth = 4;
        break;
    default: _params.sym = 0; break;
    }
    const std::string data = barInfo->shortData();
    // Expanded data loses its parentheses before encoding. The printed lines need them, so
    // textLines reads the bar info again instead of dataStr.
    for (char c : data)
        if (!isExpanded() || (c != '(' && c != ')')) _params.dataStr += c;
    switch (_params.sym) {
    case 1:
    case 2:
    case 3: rss14Encode(_params, _linPattern); break;
    case 4: rss14StackedOmniEncode(_params, _linPattern, _chexPattern); break;
    case 5: rssLimitedEncode(_params, _linPattern); break;
    // Nothing is encoded here for the expanded kinds; expandedRows and boundsExt do it, so their
    // errors appear only then.
    case 6:
    case 13: break;
    default:
        std::printf("\nILLEGAL SYMBOLOGY TYPE %d", _params.sym);
        _params.errorStr = "Incorrect Data";
    }
}

// An empty result means no error. Empty input takes precedence over whatever the encoder reported.
std::string RSSBarcode::message() const {
    if (_barInfo->shortData().empty()) return "Incorrect Data";
    return _params.errorStr;
}

double RSSBarcode::quietZone() const { return _engine.resolution * _engine.settings.spaceAroundBarcode; }
// barW counts thousandths of the resolution: 10 at a resolution of 72 gives 0.72.
double RSSBarcode::moduleX() const { return _engine.resolution * _barInfo->barW / 1000.0; }
double RSSBarcode::lineHeight() const { return _barInfo->TextHeight + 1; }

// Anything after the first '|' is the composite part.
std::string RSSBarcode::primaryData() const {
    const auto bar = _params.dataStr.find('|');
    return bar == std::string::npos ? _params.dataStr : _params.dataStr.substr(0, bar);
}

// One more than the number of '(': "(01)123(10)45" gives 3, although it prints two lines. Callers
// subtract the extra one.
int RSSBarcode::identifierLines() const {
    const std::string data = _barInfo->shortData();
    return static_cast<int>(std::count(data.begin(), data.end(), '(')) + 1;
}

// Uses the same 9-point font as drawError, so the bounds fit the message.
double RSSBarcode::widthError(const std::string& text) const {
    return Font::systemFont(9).widthOfString(text);
}

std::vector<RSSRow> RSSBarcode::linearRows() {
    std::vector<RSSRow> rows;
    const TBarInfo& b = *_barInfo;
    const double X = moduleX();
    const double L = b.HRT ? lineHeight() : 0;
    const double H = _engine.resolution * b.barH;
    // The finder of each 21-element half begins at its element 8, so the second one is at 21 + 8 =
    // 29.
    const std::vector<int> omniFinders = {8, 29};
    const auto whole = buildRow(_linPattern.data(), 42, true, false, true, omniFinders);
    const auto top = buildRow(_linPattern.data(), 21, true, false, true, {8});
    // Element 21 has an odd index and is therefore dark in the whole symbol, so the lower row must
    // start dark.
    const auto bottom = buildRow(_linPattern.data() + 21, 21, false, false, true, {8});
    auto add = [&](std::string modules, double y, double height) { rows.push_back({std::move(modules), y, height}); };
    switch (_params.sym) {
    case 1: add(whole.modules, 0, std::max(H - L, 13 * X)); break;  // bars never shorter than 13 modules
    // Fixed height; barH has no effect on this kind or on the next.
    case 2: add(whole.modules, 0, 13 * X); break;
    case 3:
        // Heights of 5, 1 and 7 modules stack to 13.
        add(top.modules, 0, 5 * X);
        add(stackedSeparator(top.modules, bottom.modules), 5 * X, X);
        add(bottom.modules, 6 * X, 7 * X);
        break;
    case 4: {
        const double T = b.HRT ? lineHeight() + b.hrtOffset : 0;
        // Both data rows share what is left after quiet zones, text and three one-module
        // separators. A rectangle 106 high with quiet zone 10, X = 1 and T = 13 gives (106 - 20 -
        // 3 - 13) / 2 = 35.
        const double R = ((b.BarRect.bottom - b.BarRect.top) - 2 * quietZone() - 3 * X - T) / 2;
        add(top.modules, 0, R);
        // Each separator is built from the data row it touches, with the _chexPattern row between
        // the two.
        add(rowSeparator(top.modules, top.finderRegions), R, X);
        add(buildRow(_chexPattern.data(), 43, true, false, false).modules, R + X, X);
        add(rowSeparator(bottom.modules, bottom.finderRegions), R + 2 * X, X);
        add(bottom.modules, R + 3 * X, R);
        break;
    }
    case 5: add(whole.modules, 0, H - L); break;
    default: break;
    }
    return rows;
}

// Returns 0 on success, or 1 with errorStr set. Every failure is found before the first row is
// added, so `rows` is then unchanged.
int RSSBarcode::expandedRows(std::vector<RSSRow>& rows) {
    const TBarInfo& b = *_barInfo;
    std::string primary = _params.dataStr, composite;
    const auto bar = primary.find('|');
    if (bar != std::string::npos) {
        if (_params.segWidth <= 3) {
            _params.errorStr = "Composite must be at least 4 segments wide";
            return 1;
        }
        composite = primary.substr(bar + 1);
        primary.resize(bar);
    }
    const bool hasComposite = bar != std::string::npos;
    std::vector<std::uint8_t> elements;
    // The encoder must know about the composite and the row width, so both are settled before this
    // call.
    const ExpandedEncoding encoding = rssExpandedEncode(primary, elements, hasComposite, _params.segWidth);
    const int n = encoding.characters;
    if (n <= 0) {
        _params.errorStr = encoding.error;
        return 1;
    }
    std::vector<CompositeRow> compositeRows;
    if (hasComposite) {
        compositeRows = composite4ColumnEncode(composite).rows;
        // A symbol whose linkage flag announces a composite that is missing would mislead a reader.
        if (compositeRows.empty()) {
            _params.errorStr = "data error";
            return 1;
        }
    }
    const double X = moduleX() * _params.pixMult;
    const double s = _params.sepHt * X;
    // A symbol with fewer characters than segWidth gets one row of its own width.
    const int t = std::min(n, _params.segWidth);
    // Rounds up: 10 characters at 4 per row need 3 rows.
    const int rowCount = (n + t - 1) / t;
    // Row width without guards: 49 modules per pair of characters and 32 for a single one, so 4
    // characters take 98.
    const int W = 49 * (t / 2) + 32 * (t % 2);
    // Checkerboard between rows: 5, then 1s, with element W − 4 − p made 4 + p.
    const int p = (t / 2) % 2;
    std::vector<std::uint8_t> checker(W - 3 - p, 1);
    checker[0] = 5;
    checker[W - 4 - p] = static_cast<std::uint8_t>(4 + p);
    const std::string checkerModules = buildRow(checker.data(), static_cast<int>(checker.size()), true, false, false).modules;

    double T = 0;
    if (b.HRT) T = _params.sym == 13 ? (identifierLines() - 1) * lineHeight() + b.hrtOffset : lineHeight() + b.hrtOffset;
    double A = (b.BarRect.bottom - b.BarRect.top) - 2 * quietZone() - T;
    if (hasComposite) A -= X;
    // Each gap between rows holds three strips of height s: the upper row's separator, the
    // checkerboard and the lower row's separator. Three rows therefore give up 6 × s for their
    // gaps.
    const double rowHeight = (A - (hasComposite ? 2 * s : s) - 3 * s * (rowCount - 1)) / rowCount;

    double y = 0;
    for (const auto& row : compositeRows) {
        rows.push_back({buildRow(row.data(), 53, true, false, false).modules, y, X});
        y += X;
    }
    // sum is the number of characters in the rows already laid out; d flips with each row.
    int sum = 0;
    bool d = false;
    for (int r = 0; r < rowCount; ++r) {
        const bool last = r == rowCount - 1;
        // A pair of characters with its finder takes 21 elements, and a lone leading character 8.
        // At 4 per row the rows start at elements 0, 42 and 84.
        const int offset = 21 * (sum / 2) + 8 * (sum % 2);
        // The last row takes whatever elements remain, so it may be shorter.
        const int count = last ? static_cast<int>(elements.size()) - offset
                               : 21 * (t / 2) + 13 * (t % 2);
        // Element 0 is light and colours alternate, so every odd multiple of 21 starts dark.
        // Adding 8 does not change that.
        const bool whiteFirst = (sum / 2) % 2 == 0;
        // With 4 characters per row every second row is reversed: sum / 2 stays even, so d alone
        // decides.
        bool reverse = (((sum / 2) % 2) == 1) != d;
        // An odd count has the same colour at both ends, so reversing it could not change the
        // colour the row starts with.
        if (last && reverse && count % 2 == 1) reverse = false;
        std::vector<int> finders;
        // After an odd number of characters the row begins with a finder, at 0 instead of 8.
        for (int f = 8 - 8 * (sum % 2); f < count; f += 21) finders.push_back(f);
        const BuiltRow built = buildRow(elements.data() + offset, count, whiteFirst, reverse, true, finders, true);
        const std::string separator = rowSeparator(built.modules, built.finderRegions);
        if (r > 0) {
            rows.push_back({checkerModules, y, s});
            y += s;
        }
        // The first row needs a separator above it only when composite rows lie there.
        if (r > 0 || hasComposite) {
            rows.push_back({separator, y, s});
            y += s;
        }
        rows.push_back({built.modules, y, rowHeight});
        y += rowHeight;
        if (!last) {
            rows.push_back({separator, y, s});
            y += s;
        }
        sum += _params.segWidth;
        d = !d;
    }
    return 0;
}

// Returns no rows on any error; the reason can then be read through message().
std::vector<RSSRow> RSSBarcode::layoutRows() {
    if (!message().empty()) return {};
    std::vector<RSSRow> rows;
    if (isExpanded()) {
        if (expandedRows(rows) != 0) return {};
        return rows;
    }
    return linearRows();
}

// Encodes the data again just to learn its width, and records the same errors as expandedRows.
RectF RSSBarcode::boundsExt() {
    const TBarInfo& b = *_barInfo;
    const double q = quietZone();
    std::string primary = _params.dataStr, composite;
    const auto bar = primary.find('|');
    if (bar != std::string::npos) {
        if (_params.segWidth <= 3) {
            // No early return: the error skips the encoding below and still yields a rectangle.
            _params.errorStr = "Composite must be at least 4 segments wide";
        }
        composite = primary.substr(bar + 1);
        primary.resize(bar);
    }
    int modules = 0;
    if (_params.errorStr.empty()) {
        std::vector<std::uint8_t> elements;
        const ExpandedEncoding encoding =
            rssExpandedEncode(primary, elements, bar != std::string::npos, _params.segWidth);
        const int n = encoding.characters;
        if (n <= 0) {
            _params.errorStr = encoding.error;
        } else {
            const int m = std::min(n, _params.segWidth);
            // The same width rule as in expandedRows plus 4 guard modules: 102 for four
            // characters.
            modules = 49 * (m / 2) + 32 * (m % 2) + 4;
            if (bar != std::string::npos && composite4ColumnEncode(composite).rows.empty())
                _params.errorStr = "data error";
        }
    }
    double width = modules * _engine.resolution * b.barW / 1000.0 + 2 * q;
    // Makes room for the message that will be drawn.
    if (!_params.errorStr.empty()) width += widthError(_params.errorStr);
    const double L = lineHeight();
    double height;
    if (b.barH > 0) {
        height = _engine.resolution * b.barH + (b.HRT ? b.hrtOffset : 0) + 2 * q;
        // One text line for each '(' in the data.
        if (_params.sym == 13) height += (identifierLines() - 1) * L;
    } else {
        height = 2 * q + L;
    }
    // The origin is shifted by the quiet zone, unlike the other kinds, which start at 0.
    return RectF(-q, -q, width, height);
}

RectF RSSBarcode::getBounds() {
    const TBarInfo& b = *_barInfo;
    const double q = quietZone();
    const double r = _engine.resolution;
    // The width adjustment moves the edges of the bars but not the module
    // grid, so the symbol is as wide and as high as its modules.
    const double X = moduleX();
    const std::string text = message();
    // Errors already known are sized below; this path can still find new ones.
    if (text.empty() && isExpanded()) return boundsExt();
    double width;
    if (!text.empty()) {
        width = 2 * q + widthError(text);
    } else if (_params.sym == 3 || _params.sym == 4) {
        // Half the symbol per row: 46 modules and 4 for the guards.
        width = 2 * q + 50 * X;
    } else {
        width = 2 * q + 4 * X;  // the guards
        for (int i = 0; i < 42; ++i) width += _linPattern[i] * X;
    }
    double height;
    if (b.barH > 0) {
        if (_params.sym == 2 || _params.sym == 3) {
            height = (_params.sym == 2 ? 14 : 13) * X;
            if (b.HRT) height += b.hrtOffset + b.TextHeight + 2;
        } else {
            height = r * b.barH + (b.HRT ? b.hrtOffset : 0);
        }
    } else {
        height = b.TextHeight + 1;
    }
    return RectF(0, 0, width, height + 2 * q);
}

void RSSBarcode::drawRows(const std::vector<RSSRow>& rows, double x0, double y0) {
    const TBarInfo& b = *_barInfo;
    const double X = moduleX() * _params.pixMult;
    // The width adjustment is a gain of the whole bar: every bar, however many
    // modules wide, is widened by it (narrowed when it is negative), half on
    // each side, and the spaces give up as much. The edges of the bars stay
    // centred on the module grid, so every bar-to-bar distance (the measure a
    // reader decodes by) keeps its exact number of modules.
    const double gain = _engine.resolution * b.widthAdjust / 1000.0;
    for (const RSSRow& row : rows) {
        // A height computed as zero or negative leaves the row out.
        if (row.height <= 0) continue;
        const double top = y0 + row.y;
        // Equal modules are gathered into one run, so the gain is applied once per bar and not
        // once per module.
        std::size_t i = 0;
        while (i < row.modules.size()) {
            std::size_t j = i;
            while (j < row.modules.size() && row.modules[j] == row.modules[i]) ++j;
            if (row.modules[i] == '1') {
                // Three modules from position 10 with X = 2 and gain 0.4 start at x0 + 19.8 and
                // are 6.4 wide.
                const double left = x0 + static_cast<double>(i) * X - gain / 2;
                const double width = static_cast<double>(j - i) * X + gain;
                // A negative gain as large as the bar itself leaves nothing to draw.
                if (width > 0) drawBar(_engine, top, left, top + row.height, left, width);
            }
            i = j;
        }
    }
}

void RSSBarcode::drawError(const std::string& text) {
    const TBarInfo& b = *_barInfo;
    const double q = quietZone();
    Str255 p{};
    // A Pascal string keeps its length in one byte, so longer messages are cut to 255 characters.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    p[0] = static_cast<unsigned char>(n);
    std::copy_n(text.data(), n, p + 1);
    // Places the text around the middle of the bar rectangle: with q = 5, pt.v = 0 and a height of
    // 100, y is 46 and the baseline 55.
    const double y = q + b.pt.v + (b.BarRect.bottom - b.BarRect.top) / 2.0 - 9;
    // The text's top at y: its baseline lies about one 9-point ascent lower.
    drawPStringAtPoint(_engine, Font::systemFont(9), p,
                       Point{static_cast<std::int16_t>(y + 9), static_cast<std::int16_t>(b.pt.h + q)});
}

std::vector<std::string> RSSBarcode::textLines() const {
    const std::string data = _barInfo->shortData();
    if (data.empty()) return {};
    if (_params.sym == 6) return {data};
    if (_params.sym == 13) {
        std::vector<std::string> lines;
        // Each line runs from one '(' to just before the next. Text before the first is dropped,
        // and data without any gives no lines.
        std::size_t p = data.find('(');
        while (p != std::string::npos) {
            const std::size_t next = data.find('(', p + 1);
            lines.push_back(data.substr(p, next == std::string::npos ? std::string::npos : next - p));
            p = next;
        }
        return lines;
    }
    // The last 13 digits of the primary data, zero-filled on the left (all
    // zeros when only a composite part was given).
    std::string digits = std::string(13, '0') + primaryData();
    digits = digits.substr(digits.size() - 13);
    std::string line = "(01)" + digits;
    // The check digit is worked out from the 13 digits and shown only when eSymbol is set.
    if (_barInfo->eSymbol) line += static_cast<char>('0' + calcCheck(digits));
    return {line};
}

void RSSBarcode::drawText() {
    const TBarInfo& b = *_barInfo;
    if (!b.HRT || b.shortData().empty() || !_engine.context) return;
    const double q = quietZone();
    const auto lines = textLines();
    // Paired with the restore at the end, so the shift by the quiet zone does not reach later
    // drawing.
    _engine.context->save();
    _engine.context->translate(q, q);
    if (_params.sym == 13) {
        const int N = identifierLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The bar info is const, so each line gets a copy with its own rectangle.
            TBarInfo copy = b;
            // Line i belongs to piece i + 1: the last identifier sits on the bottom line.
            copy.BarRect.bottom = static_cast<std::int16_t>(copy.BarRect.bottom - (N - 2 - static_cast<int>(i)) * b.TextHeight);
            if (b.textAlign == 3)
                drawHRTJustified(_engine, copy, lines[i]);
            else
                drawHRT(_engine, copy, lines[i]);
        }
    } else if (!lines.empty()) {
        TBarInfo copy = b;
        if (textAboveBars(_engine)) {
            const double Q = (b.BarRect.bottom - b.BarRect.top) - 2 * q;
            const double U = b.HRT && b.barH > 0 ? std::floor(b.TextHeight) + 1 : 0;
            // Moves the text up by the symbol's inner height less one text line: Q = 100 and
            // TextHeight = 10.5 give U = 11 and a move of 89.
            copy.pt.v = static_cast<std::int16_t>(copy.pt.v + U - Q);
        }
        if (b.textAlign == 3)
            drawHRTJustified(_engine, copy, lines[0]);
        else
            drawHRT(_engine, copy, lines[0]);
    }
    _engine.context->restore();
}

void RSSBarcode::drawBarcode() {
    const TBarInfo& b = *_barInfo;
    // A known error replaces both the bars and the text.
    if (const std::string text = message(); !text.empty()) {
        drawError(text);
        return;
    }
    const double q = quietZone();
    double x = b.pt.h + q, y = b.pt.v + q;
    const bool above = textAboveBars(_engine);
    // Without a bar height just the text is drawn.
    if (b.barH > 0) {
        // Room for the text line when it stands above the bars; hrtOffset is scaled from 72nds to
        // the resolution.
        const double shift = (b.HRT ? 1 + lineHeight() : 0) + _engine.resolution * b.hrtOffset / 72;
        if (above) y += shift;
        if (isExpanded()) {
            std::vector<RSSRow> rows;
            // The expanded kinds are encoded in this call, so an error can arise here that the
            // check at the top could not yet see.
            if (expandedRows(rows) != 0) {
                drawError(_params.errorStr);
            } else {
                drawRows(rows, x, y);
            }
        } else {
            drawRows(linearRows(), x, y);
        }
    }
    drawText();
}
