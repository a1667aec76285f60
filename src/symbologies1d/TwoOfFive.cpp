/*
 * Turns digit strings into symbols of the 2 of 5 family and measures and draws them. The encoders
 * build a string of wide and narrow elements plus the readable text. The draw operations encode
 * the record's data again on every call, place the text, then walk the pattern from left to right.
 * The size operations build no pattern: they work out the width from the digit count, so a changed
 * start, stop or digit layout must be carried over to those formulas too. ITF-14 is drawn by
 * completing its check digit in a copy of the record and handing that copy to the interleaved
 * drawing.
 */
#include "symbologies1d/TwoOfFive.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/SymbolText.h"
#include "platform/DrawingContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// digit, bar/space flags ('1' wide) of the standard 2 of 5 code
constexpr std::array<std::string_view, 10> kTwoOfFiveDigits{
    "00110",  // 0
    "10001",  // 1
    "01001",  // 2
    "11000",  // 3
    "00101",  // 4
    "10100",  // 5
    "01100",  // 6
    "00011",  // 7
    "10010",  // 8
    "01010",  // 9
};

// Empty input passes, so the encoders go on with no digits at all and still produce a start and a
// stop pattern.
bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks neither the index nor the character, so the encoders and drawITF14 run allDigits before
// anything here is reached.
int digitAt(std::string_view s, std::size_t i) { return s[i] - '0'; }

// The outer % 10 handles sums that are already a multiple of 10: 37 gives 3, while 40 gives 10 and
// then 0. The sum must not be negative.
char checkFromSum(int sum) { return static_cast<char>('0' + (10 - sum % 10) % 10); }

bool isITF14Type(int type) { return type == kITF14Bearer || type == kITF14; }

// Drawing and measuring of the Industrial and IATA types both take the factor from here, which
// keeps the measured width in step with the bars.
double wideFactor(int type) { return type == kIATA2of5 ? 3.0 : 2.5; }

// Width of one element of a pattern letter.
double elementWidth(char e, const TBarInfo& r, double K) {
    // The gain d is added to wide bars and taken from wide spaces, so a bar and a space of the
    // same class together keep their nominal width. With barW 3 and spaceW 2, m is 2.5 and d is
    // 0.5: at K = 2.5 a wide bar is 6.75 and a wide space 5.75, together 2 · 2.5 · 2.5 = 12.5.
    const double m = moduleWidth(r), d = moduleGain(r);
    switch (e) {
    case 'N': return r.barW;
    case 'n': return r.spaceW;
    case 'W': return K * m + d;
    default: return K * m - d;  // 'w'
    }
}

// The vertical extent of every bar of the family, or nothing when barH is not
// positive (then neither bars nor advance).
struct BarSpan {
    double top, bottom;
};

// The text height comes out of the bar height, so bars and text together fill barH. At resolution
// 72 with barH 1 and TextHeight 0.125 the bars run from v to v + 63. With the text above and
// hrtOffset 0, the whole span then moves down by 9 + 2 = 11. hrtOffset is in points, hence the
// division by 72.
BarSpan barSpan(EngineContext& engine, const TBarInfo& r, double v, bool mayGoBelowText) {
    const double res = engine.resolution;
    const double textHeight = r.HRT ? std::trunc(res * r.TextHeight) : 0;
    BarSpan span{v, v + std::trunc(res * r.barH) - textHeight};
    if (mayGoBelowText && textAboveBars(engine)) {
        const double shift = res * r.hrtOffset / 72 + (r.HRT ? std::trunc(res * r.TextHeight) + 2 : 1);
        span.top += shift;
        span.bottom += shift;
    }
    return span;
}

// position holds the vertical coordinate first and the horizontal one second. Only the second
// moves, and it is left at the end of the symbol.
void drawElements(EngineContext& engine, double position[2], std::string_view pattern, const TBarInfo& r, double K, const BarSpan& span) {
    for (char e : pattern) {
        const double w = elementWidth(e, r, K);
        // The text can use up the whole bar height. Then no bar is drawn, but the position still
        // advances by each element.
        if ((e == 'N' || e == 'W') && span.bottom > span.top) drawBar(engine, span.top, position[1], span.bottom, position[1], w);
        position[1] += w;
    }
}

// The text under (or above) the bars; ITF-14 keeps its text below.
void drawFamilyText(EngineContext& engine, const TBarInfo& r, std::string_view text, bool itf14) {
    TBarInfo copy = r;
    // ITF-14 skips the shift and keeps the record's own position, matching the false that
    // drawInterleaved2of5 passes to barSpan for these types.
    if (!itf14) {
        const double res = engine.resolution;
        if (textAboveBars(engine)) {
            // S is the height of BarRect inside its quiet zones, and the text moves up by S less
            // its own line t. With a height of 100, Q 10 and t 10, a pt.v of 200 becomes 200 + 10
            // − 80 = 130.
            const double Q = engine.settings.spaceAroundBarcode * res;
            const double S = (r.BarRect.bottom - r.BarRect.top) - 2 * Q;
            const double t = r.barH > 0 ? std::trunc(res * r.TextHeight) + 1 : 0;
            copy.pt.v = static_cast<std::int16_t>(std::trunc(r.pt.v + t - S));
        } else {
            copy.pt.v = static_cast<std::int16_t>(r.pt.v + 1);
        }
    }
    if (r.textAlign == 3) drawHRTJustified(engine, copy, text);
    else drawHRT(engine, copy, text);
}

// Gives the height to add to barH. Normally that is just the gap of hrtOffset plus offsetPoints,
// because barSpan already takes the text height out of barH. With barH 0 the text stands alone and
// needs its full hrtHeight.
double textAllowance(EngineContext& engine, const TBarInfo& r, double res, double offsetPoints) {
    if (!r.HRT) return 0;
    return r.barH == 0 ? res * engine.hrtHeight : res * (r.hrtOffset + offsetPoints) / 72;
}

// The human-readable digits of Identcode and Leitcode: separators after the
// given (1-based) digit positions, emitted even when the check digit that
// would follow is left out.
std::string groupedDigits(std::string_view digits, std::initializer_list<std::pair<int, char>> separators) {
    // Positions count the input digits, not the characters already written, so separators put in
    // earlier don't shift the later ones.
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        for (const auto& [position, c] : separators)
            if (static_cast<std::size_t>(position) == i + 1) out += c;
    }
    return out;
}

}  // namespace

// The clamp keeps the table index in range, so −5 reads as 0 and 12 as 9. The view points into a
// constant table and stays valid for the whole run.
std::string_view twoOfFiveDigitFlags(int digit) { return kTwoOfFiveDigits[static_cast<std::size_t>(std::clamp(digit, 0, 9))]; }

// Weights count from the last digit, so leading zeros don't change the result. For "1234" the sum
// is 4·3 + 3·1 + 2·3 + 1·1 = 22, giving '8'. Empty input gives '0'.
char itfCheckDigit(std::string_view digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += digitAt(digits, digits.size() - 1 - i) * (i % 2 == 0 ? 3 : 1);
    return checkFromSum(sum);
}

// Agrees with itfCheckDigit for an odd count such as the 13 digits of ITF-14, where the first and
// the last digit both weigh 3. For an even count the two differ: "1234" gives 18 and so '2' here,
// but '8' there.
char itf14CheckDigit(std::string_view digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) sum += digitAt(digits, i) * (i % 2 == 0 ? 3 : 1);
    return checkFromSum(sum);
}

// Doubles the 1st, 3rd, 5th digit and so on; taking 9 off a two-digit product equals adding its
// two digits. For "123456789" the terms are 2, 2, 6, 4, 1, 6, 5, 8 and 9, which sum to 43 and give
// '7'.
char itf9CheckDigit(std::string_view digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int v = digitAt(digits, i);
        if (i % 2 == 0) {
            v *= 2;
            if (v >= 10) v -= 9;
        }
        sum += v;
    }
    return checkFromSum(sum);
}

// For the eleven digits "12345678901" the weighted sum is 284, so the check digit is '6'.
char identLeitCheckDigit(std::string_view digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) sum += digitAt(digits, i) * (i % 2 == 0 ? 4 : 9);
    return checkFromSum(sum);
}

std::string itf14GroupedText(std::string_view digits, long long groups) {
    // groups, the digit positions (1-based) a blank follows
    static constexpr std::array<std::array<int, 4>, 5> kBlanksAfter{{
        {1, 3, 8, 13},  // 1: 1 23 45678 90123 C
        {1, 6, 13, 0},  // 2: 1 23456 7890123 C
        {1, 8, 13, 0},  // 3: 1 2345678 90123 C
        {3, 8, 13, 0},  // 4: 123 45678 90123 C
        {2, 13, 0, 0},  // 5: 12 34567890123 C
    }};
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        // The zeros that fill up the shorter rows never match, as i + 1 starts at 1. The size test
        // stops a blank after the last character, so 13 digits shown without their check digit
        // don't end in one.
        if (groups >= 1 && groups <= 5 && i + 1 < digits.size())
            for (int p : kBlanksAfter[static_cast<std::size_t>(groups - 1)])
                if (p == static_cast<int>(i + 1)) out += ' ';
    }
    return out;
}

TwoOfFiveEncoding encodeInterleaved2of5(int type, std::string_view data, bool checkSymb, bool eSymbol,
                                        long long itf14TextGroups) {
    TwoOfFiveEncoding enc;
    // A refused input returns with valid still false and every string empty. The fixed lengths
    // tested next count the data without its check digit.
    if (!allDigits(data)) return enc;
    if ((type == kInterleaved2of5Check && data.size() != 9) || (type == kIdentcode && data.size() != 11) ||
        (type == kLeitcode && data.size() != 13))
        return enc;
    std::string digits(data);
    // The check digit is worked out before the padding. Identcode and Leitcode weigh from the
    // first digit, so a "0" inserted earlier would shift all their weights.
    if (checkSymb) {
        if (type == kIdentcode || type == kLeitcode) digits += identLeitCheckDigit(data);
        else if (type == kInterleaved2of5Check) digits += itf9CheckDigit(data);
        else digits += itfCheckDigit(data);
    }
    const bool padded = digits.size() % 2 == 1;
    // Digits are coded in pairs, so their number must be even. "123" becomes "0123", but with its
    // check digit 6 it is "1236" and needs no padding.
    if (padded) digits.insert(digits.begin(), '0');

    // The text: the check digit left out when it is added but not shown, the
    // inserted "0" never shown.
    std::string shown = digits.substr(padded ? 1 : 0);
    if (checkSymb && !eSymbol && !shown.empty()) shown.pop_back();
    // Identcode "123456789016" reads "12.345 678.901 6". With the check digit hidden, the text
    // still ends in the blank after position 11.
    if (type == kIdentcode) enc.text = groupedDigits(shown, {{2, '.'}, {5, ' '}, {8, '.'}, {11, ' '}});
    else if (type == kLeitcode) enc.text = groupedDigits(shown, {{5, '.'}, {8, '.'}, {11, '.'}, {13, ' '}});
    else if (isITF14Type(type)) enc.text = itf14GroupedText(shown, itf14TextGroups);
    else enc.text = shown;

    enc.pattern = "NnNn";
    // The first digit of a pair sets the five bars and the second the five spaces between them.
    // For "12" the flags 10001 and 01001 interleave to WnNwNnNnWw.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const auto bars = twoOfFiveDigitFlags(digitAt(digits, i));
        const auto spaces = twoOfFiveDigitFlags(digitAt(digits, i + 1));
        for (int k = 0; k < 5; ++k) {
            enc.pattern += bars[static_cast<std::size_t>(k)] == '1' ? 'W' : 'N';
            enc.pattern += spaces[static_cast<std::size_t>(k)] == '1' ? 'w' : 'n';
        }
    }
    enc.pattern += "WnN";
    enc.digits = std::move(digits);
    enc.valid = true;
    return enc;
}

TwoOfFiveEncoding encodeITF14(int type, std::string_view data, long long itf14TextGroups) {
    if (data.size() != 13 || !allDigits(data)) return {};
    std::string digits(data);
    digits += itf14CheckDigit(data);
    // The 14 digits are complete here, so checkSymb must be false. Otherwise a second check digit
    // would be added and the resulting 15 digits padded with a "0".
    return encodeInterleaved2of5(type, digits, false, true, itf14TextGroups);
}

TwoOfFiveEncoding encodeStandard2of5(int type, std::string_view data, bool checkSymb, bool eSymbol) {
    TwoOfFiveEncoding enc;
    if (!allDigits(data)) return enc;
    std::string digits(data);
    // With no data the check digit alone makes the symbol: a single 0.
    if (checkSymb) digits += itfCheckDigit(data);
    enc.text = digits;
    // When there is no data, the lone 0 stays in the text even with eSymbol off.
    if (checkSymb && !eSymbol && !data.empty()) enc.text.pop_back();
    const bool matrixLike = type == kMatrix2of5 || type == kDatalogic2of5;
    if (type == kIndustrial2of5) enc.pattern = "WnWnNn";
    else if (type == kIATA2of5 || type == kDatalogic2of5) enc.pattern = "NnNn";
    else enc.pattern = "WnNnNn";  // Matrix
    // Industrial and IATA put all five flags into bars with narrow spaces between, so the digit 1
    // (10001) becomes WnNnNnNnWn. Matrix and Datalogic spread the flags over bars and spaces in
    // turn and close with a narrow space, giving WnNnWn.
    for (char c : digits) {
        const auto flags = twoOfFiveDigitFlags(c - '0');
        for (std::size_t k = 0; k < 5; ++k) {
            const bool wide = flags[k] == '1';
            if (!matrixLike) {
                enc.pattern += wide ? 'W' : 'N';
                enc.pattern += 'n';
            } else if (k % 2 == 0) {
                enc.pattern += wide ? 'W' : 'N';
            } else {
                enc.pattern += wide ? 'w' : 'n';
            }
        }
        if (matrixLike) enc.pattern += 'n';
    }
    // Each digit already ends in a narrow space, so every stop pattern begins with a bar.
    if (type == kIndustrial2of5) enc.pattern += "WnNnW";
    else if (type == kIATA2of5 || type == kDatalogic2of5) enc.pattern += "WnNn";
    else enc.pattern += "WnNnNn";
    if (type == kIATA2of5) enc.pattern.pop_back();  // IATA stops on its narrow bar: W n N
    enc.digits = std::move(digits);
    enc.valid = true;
    return enc;
}

// --- engine operations

int drawInterleaved2of5(EngineContext& engine, TBarInfo& record) {
    const int type = record.type;
    const bool itf14 = isITF14Type(type);
    const TwoOfFiveEncoding enc =
        encodeInterleaved2of5(type, record.shortData(), record.CheckSymb, record.eSymbol, record.itf14TextGroups);
    // Returns 0 before anything is drawn when the data can't be encoded.
    if (!enc.valid) return 0;
    const double res = engine.resolution;
    const double m = moduleWidth(record);
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    if (record.bearers) {
        // Only the plain interleaved type gets its box here. drawITF14 sets bearers in its copy
        // just for the indent below and draws its own frame afterwards.
        if (type == kInterleaved2of5 && record.barH > 0) {
            // The box: a line 3 modules wide round the symbol inside its quiet zone.
            const double Q = engine.settings.spaceAroundBarcode * res;
            // A stroke is centred on its path, so the path lies half of the 3-module line further
            // in than the quiet zone.
            const double h = 1.5 * m;
            const Rect& b = record.BarRect;
            double height = (b.bottom - b.top) - 2 * (h + Q - 1.3);
            if (record.HRT) height -= res * record.TextHeight + res * (record.hrtOffset + 2) / 72;
            BezierPath box = BezierPath::rect(RectF(record.pt.h + b.left + Q + h, record.pt.v + b.top + Q + h - 1,
                                                    (b.right - b.left) - 2 * (h + Q - 0.5), height));
            box.setLineWidth(3 * m);
            if (engine.context) engine.context->stroke(box, symbolColour(engine));
        }
        position[1] += 14 * m;  // 3 modules of bearer and 11 of quiet zone
    }
    if (record.HRT) drawFamilyText(engine, record, enc.text, itf14);
    // Bars depend on barH alone and text on HRT alone, so a record with barH 0 still shows its
    // text.
    if (record.barH > 0) drawElements(engine, position, enc.pattern, record, 2.5, barSpan(engine, record, position[0], !itf14));
    return 1;
}

void sizeInterleaved2of5(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::string data = record.shortData();
    const double H = resolution * record.barH + textAllowance(engine, record, resolution, 1);
    // Unusable data is still given a rectangle, as wide as the error text for the type.
    if (!allDigits(data)) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    const double m = moduleWidth(record);
    const std::size_t g = data.size() + (record.CheckSymb ? 1 : 0);
    // A digit has three narrow and two wide elements, 3 + 2 · 2.5 = 8 modules, so a pair takes 16.
    // Start and stop add 4 + 4.5 = 8.5. Rounding up to whole pairs allows for the inserted "0":
    // five digits and a check digit make three pairs, or 56.5 modules.
    double W = (16.0 * double((g + 1) / 2) + 8.5) * m;
    // This is the 14-module indent of drawInterleaved2of5, taken on both sides.
    if (record.bearers) W += 28 * m;
    setMeasuredRect(engine, record, resolution, W, H);
}

namespace {

// B: 4.8 mm scaled by the ratio of the module to 0.04 inch.
double itf14BearerWidth(EngineContext& engine, const TBarInfo& r) {
    const double res = engine.resolution;
    // The resolution cancels out, leaving B at about 4.72 times the module width.
    return res * 0.1889763779527559 * moduleWidth(r) / (0.04 * res);
}

}  // namespace

int drawITF14(EngineContext& engine, TBarInfo& record) {
    const std::string data = record.shortData();
    if (data.size() != 13 || !allDigits(data)) return 0;
    const double m = moduleWidth(record);
    const double B = itf14BearerWidth(engine, record);
    TBarInfo copy = record;
    std::string digits = data;
    digits += itf14CheckDigit(data);
    // The copy carries the finished 14 digits, and CheckSymb is cleared so that
    // drawInterleaved2of5 doesn't append another check digit.
    copy.setData(digits);
    copy.CheckSymb = 0;
    if (record.type == kITF14Bearer) copy.bearers = 1;
    // With bearers set, drawInterleaved2of5 indents by 3 + 11 modules. Swapping the 3 modules for
    // B starts the bars 11 modules inside the frame, which matches the 2 · B + 22 · m that
    // sizeITF14 reserves.
    copy.pt.h = static_cast<std::int16_t>(std::trunc(record.pt.h - 3 * m + B));
    const int answer = drawInterleaved2of5(engine, copy);
    if (answer && record.barH > 0 && record.type == kITF14Bearer) {
        // The box's outer edge lies on the quiet zone's boundary; the bars run
        // through its top and bottom bearers.
        const double res = engine.resolution;
        const double Q = engine.settings.spaceAroundBarcode * res;
        Rect box = copy.BarRect;
        // BarRect is relative to the record's point, so the box is first moved to drawing
        // coordinates.
        offsetShortRect(box, record.pt.h, record.pt.v);
        const int inset = static_cast<int>(std::trunc(Q + B / 2));
        insetShortRect(box, inset, inset);
        // The frame ends above the text, so its bottom rises by the text height and by the gap of
        // hrtOffset + 2 points.
        if (record.HRT) {
            box.bottom = static_cast<std::int16_t>(box.bottom - static_cast<int>(std::trunc(res * record.TextHeight)));
            box.bottom = static_cast<std::int16_t>(box.bottom -
                                                   static_cast<int>(std::trunc(res * (record.hrtOffset + 2) / 72)));
        }
        drawShortRect(engine, box, false, static_cast<float>(B));
    }
    return answer;
}

void sizeITF14(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::string data = record.shortData();
    const double res = resolution;
    // Unlike textAllowance, this counts the gap of hrtOffset + 2 points even with HRT off. Only
    // text without bars takes hrtHeight instead.
    const double H = res * record.barH +
                     ((record.HRT && record.barH == 0) ? res * engine.hrtHeight : res * (record.hrtOffset + 2) / 72);
    if (data.size() != 13 || !allDigits(data)) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    const double m = moduleWidth(record);
    const double B = res * 0.1889763779527559 * m / (0.04 * res);
    // 13 and 14 digits both round to seven pairs, so CheckSymb doesn't change the width: 7 · 16 +
    // 8.5 = 120.5 modules before frame and quiet zones.
    const int g = 13 + (record.CheckSymb ? 1 : 0);
    const double W = 2 * B + (16.0 * ((g + 1) / 2) + 8.5) * m + 22 * m;
    setMeasuredRect(engine, record, resolution, W, H);
}

int drawIndustrial2of5(EngineContext& engine, TBarInfo& record) {
    // Serves Matrix and Datalogic as well, since the encoder picks start, stop and digit layout
    // from the type.
    const TwoOfFiveEncoding enc = encodeStandard2of5(record.type, record.shortData(), record.CheckSymb, record.eSymbol);
    if (!enc.valid) return 0;
    double position[2] = {double(record.pt.v), double(record.pt.h)};
    if (record.HRT) drawFamilyText(engine, record, enc.text, false);
    if (record.barH > 0)
        drawElements(engine, position, enc.pattern, record, wideFactor(record.type), barSpan(engine, record, position[0], true));
    return 1;
}

void sizeIndustrial2of5(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::string data = record.shortData();
    const double H = resolution * record.barH + textAllowance(engine, record, resolution, 1);
    if (!allDigits(data)) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    const double K = wideFactor(record.type);
    const double l = moduleGain(record) + K * moduleWidth(record);
    const double n = double(data.size() + (record.CheckSymb ? 1 : 0));
    // A digit has three narrow bars, two wide bars of width l and five narrow spaces. For
    // Industrial, start and stop together add four wide bars, two narrow bars and five spaces.
    double W = n * (3 * record.barW + 2 * l + 5 * record.spaceW);
    if (record.type == kIATA2of5) W += 3 * record.barW + l + record.spaceW + 3;
    else W += 4 * l + 2 * record.barW + 5 * record.spaceW;
    setMeasuredRect(engine, record, resolution, W, H);
}

int drawMatrix2of5(EngineContext& engine, TBarInfo& record) { return drawIndustrial2of5(engine, record); }

void sizeMatrix2of5(EngineContext& engine, TBarInfo& record, short resolution) {
    const std::string data = record.shortData();
    const double H = resolution * record.barH + textAllowance(engine, record, resolution, 1);
    if (!allDigits(data)) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), H);
        return;
    }
    const double m = moduleWidth(record);
    const double l = 2.5 * m + moduleGain(record);
    const double n = double(data.size() + (record.CheckSymb ? 1 : 0));
    // A digit takes six elements here: two wide ones and four narrow ones, counting the space that
    // closes it.
    setMeasuredRect(engine, record, resolution, n * (4 * m + 2 * l) + 2 * l + 8 * m, H);
}
