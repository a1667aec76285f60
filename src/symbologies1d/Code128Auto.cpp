/*
 * Encodes data in Code 128 with the code sets chosen from the data, plain or as GS1 elements in
 * brackets, and draws or measures it. cutIntoRuns splits the data by character class,
 * settleDigitRuns and then resolveSharedRuns turn the classes into code sets, and
 * encodeCode128AutoData emits the byte sequence and the symbol values side by side.
 * drawableEncoding adds the bracket and length rules and serves both drawing and measuring, so the
 * two accept the same records.
 */
#include "symbologies1d/Code128Auto.h"

#include "symbologies1d/Code128.h"
#include "symbologies1d/GS1_128.h"
#include "barcodeengine/BarcodeTypes.h"
#include "barcodeengine/LinearEngine.h"
#include "barcodeengine/AppIdentifier.h"

#include <cmath>
#include <cstring>

namespace {

// A run while it is being built: the separator flag is the opposite of
// typeString's `fixed`.
struct Run {
    std::string str;
    // Starts as a character class and ends as a code set: after steps 3 and 4 only digits (set C),
    // A-only and B-only remain.
    int type = 0;
    bool separatorAfter = false;
};

// Step 1 and 2: runs of one class; in GS1 mode the brackets start elements
// and mark the separators.
std::vector<Run> cutIntoRuns(std::string_view data, bool gs1) {
    std::vector<Run> runs;
    bool startNewRun = true;
    bool inIdentifier = false;
    std::string identifier;
    bool elementOpen = false;
    auto closeElement = [&] {
        if (elementOpen && !runs.empty()) runs.back().separatorAfter = AppIdentifier::needsSeparatorAfter(identifier);
    };
    for (const char ch : data) {
        const auto c = static_cast<unsigned char>(ch);
        if (gs1 && c == '(') {
            // Must run before identifier is cleared and a new run is added: it judges the old
            // identifier and marks the last run so far.
            closeElement();
            elementOpen = true;
            inIdentifier = true;
            identifier.clear();
            // Forces a cut even when the class stays the same, so that a separator can fall
            // exactly between two elements.
            startNewRun = true;
            continue;
        }
        if (gs1 && c == ')') {
            inIdentifier = false;
            continue;
        }
        if (inIdentifier) identifier += ch;
        const int cls = code128CharClass(c);
        if (startNewRun || runs.empty() || runs.back().type != cls) runs.push_back({std::string(), cls, false});
        runs.back().str += ch;
        startNewRun = false;
    }
    // The last element never has a separator after it.
    return runs;
}

// Step 3: digit runs that set C cannot take as they are.
void settleDigitRuns(std::vector<Run>& runs) {
    // A sole digit run stays in set C even when short, and an odd one passes its last digit to set
    // B: "12345" becomes "1234" and "5". A single digit leaves an empty digit run in front, so the
    // symbol opens with Start C and then Code B.
    if (runs.size() == 1) {
        Run& only = runs.front();
        if (only.type == kCode128Digit && only.str.size() % 2) {
            Run last{std::string(1, only.str.back()), kCode128SetBOnly, only.separatorAfter};
            only.str.pop_back();
            // The separator flag has moved to the split-off digit, now the end of the element. All
            // changes to only come before push_back, which may reallocate the runs.
            only.separatorAfter = false;
            runs.push_back(std::move(last));
        }
        return;
    }
    // Goes left to right because a digit handed on lengthens the next run before that run is
    // judged: adjacent GS1 runs "12345" and "678" become "1234" and "5678", both for set C.
    // Indexes are used because insert may move the runs.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].type != kCode128Digit) continue;
        // Short runs will join a neighbour's set: a pair saves one symbol in set C, but the change
        // into it costs one.
        if (runs[i].str.size() < 4) {
            runs[i].type = kCode128Shared;
        } else if (runs[i].str.size() % 2) {
            const char digit = runs[i].str.back();
            runs[i].str.pop_back();
            // Past a separator the digit would land in the next element, so it gets a set B run of
            // its own, which takes over the flag.
            if (i + 1 == runs.size() || runs[i].separatorAfter) {
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            Run{std::string(1, digit), kCode128SetBOnly, runs[i].separatorAfter});
                runs[i].separatorAfter = false;
            } else {
                runs[i + 1].str.insert(runs[i + 1].str.begin(), digit);
            }
        }
    }
}

// Step 4: characters of both sets join the set of a neighbour.
void resolveSharedRuns(std::vector<Run>& runs) {
    auto isAorB = [](int type) { return type == kCode128SetAOnly || type == kCode128SetBOnly; };
    // A run settled in one pass counts as a neighbour in the next. The left neighbour is
    // preferred, the right one is tried second, and a run with neither, such as one between two
    // digit runs, takes set B.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].type != kCode128Shared) continue;
        if (i > 0 && isAorB(runs[i - 1].type)) runs[i].type = runs[i - 1].type;
        else if (i + 1 < runs.size() && isAorB(runs[i + 1].type)) runs[i].type = runs[i + 1].type;
        else runs[i].type = kCode128SetBOnly;
    }
}

// A class other than A-only or B-only maps to set C here and in codeCharacter, so no shared run
// may be left by now.
unsigned char startCharacter(int cls) {
    return cls == kCode128SetAOnly ? kCode128StartA : cls == kCode128SetBOnly ? kCode128StartB : kCode128StartC;
}
unsigned char codeCharacter(int cls) {
    return cls == kCode128SetAOnly ? kCode128CodeA : cls == kCode128SetBOnly ? kCode128CodeB : kCode128CodeC;
}

}  // namespace

int code128CharClass(unsigned char c) {
    if (isDigitChar(c)) return kCode128Digit;
    if (isCode128SetAOnlyChar(c)) return kCode128SetAOnly;
    if (isCode128SharedChar(c)) return kCode128Shared;
    if (isCode128SetBOnlyChar(c)) return kCode128SetBOnly;
    return kCode128NoChar;
}

bool isGS1Code128Type(int type) { return barTypeHas(type, BarAbility::GS1Code128); }

// Does not check that brackets match; callers that need this use code128DataIsValid first. A
// refusal returns an invalid result, with nothing partly filled.
Code128AutoEncoding encodeCode128AutoData(std::string_view data, bool gs1) {
    Code128AutoEncoding result;
    std::vector<Run> runs = cutIntoRuns(data, gs1);
    if (runs.empty()) return result;
    for (const Run& run : runs)
        if (run.type == kCode128NoChar) return result;
    settleDigitRuns(runs);
    resolveSharedRuns(runs);

    std::string& seq = result.sequence;
    std::vector<int>& values = result.values;
    auto emit = [&](unsigned char entry, int value) {
        seq += static_cast<char>(entry);
        values.push_back(value);
    };
    int set = runs.front().type;
    emit(startCharacter(set), startCharacter(set) - 32);
    // FNC1 directly after the start character marks GS1 data. Its value is 102 in all three sets,
    // so it needs no set change, here or as a separator.
    if (gs1) emit(kCode128FNC1, 102);
    for (const Run& run : runs) {
        // Neighbouring runs of the same set follow each other without a change character.
        if (run.type != set) {
            set = run.type;
            emit(codeCharacter(set), codeCharacter(set) - 32);
        }
        if (set == kCode128Digit) {
            if (run.str.size() % 2) return {};  // cannot happen after settleDigitRuns
            for (std::size_t k = 0; k < run.str.size(); k += 2) {
                seq += run.str[k];
                seq += run.str[k + 1];
                // A pair takes two bytes in the sequence but one value: '3' and '4' give 34.
                values.push_back(10 * (run.str[k] - '0') + (run.str[k + 1] - '0'));
                // Counts data symbols and separators, with a digit pair as one; start, leading
                // FNC1, set changes and check are left out.
                ++result.gs1CharacterCount;
            }
        } else {
            for (const char ch : run.str) {
                const auto c = static_cast<unsigned char>(ch);
                seq += ch;
                values.push_back(set == kCode128SetAOnly && c < 32 ? c + 64 : c - 32);
                ++result.gs1CharacterCount;
            }
        }
        if (gs1 && run.separatorAfter) {
            emit(kCode128FNC1, 102);
            ++result.gs1CharacterCount;
        }
    }

    // Weights run as in buildCode128String. "(10)AB" in GS1 mode has the values 104, 102, 17, 16,
    // 33, 34; the sum is 104 + 102 + 34 + 48 + 132 + 170 = 590, and 590 % 103 = 75.
    long sum = values.front();
    for (std::size_t k = 1; k < values.size(); ++k) sum += static_cast<long>(k) * values[k];
    const int check = static_cast<int>(sum % 103);
    values.push_back(check);
    // set is still that of the last run, so the check takes that set's form.
    if (set == kCode128Digit) {
        seq += static_cast<char>('0' + check / 10);  // ":" for 100 to 102
        seq += static_cast<char>('0' + check % 10);
    } else {
        seq += static_cast<char>(check + 32);
    }
    // The sequence travels in a length-prefixed string: longer ones are refused.
    if (seq.size() > kCode128AutoMaxEntries) return {};

    for (const Run& run : runs) {
        typeString ts;
        ts.setType(run.type);
        ts.setString(run.str);
        ts.setFixed(!run.separatorAfter);
        result.runs.push_back(std::move(ts));
    }
    result.valid = true;
    return result;
}

// Returns the number of symbol values, not bytes: with digit pairs it is smaller than the length
// in sequence[0]. Refused data returns 0 and leaves the buffer zeroed.
int encodeCode128Auto(const TBarInfo& record, Str255 sequence) {
    // The parameter is really a pointer, so the size has to come from the type, not from sequence.
    std::memset(sequence, 0, sizeof(Str255));
    const Code128AutoEncoding enc = encodeCode128AutoData(record.shortData(), isGS1Code128Type(record.type));
    if (!enc.valid) return 0;
    // The length must fit one byte, so kCode128AutoMaxEntries may not exceed 255.
    sequence[0] = static_cast<unsigned char>(enc.sequence.size());
    std::memcpy(sequence + 1, enc.sequence.data(), enc.sequence.size());
    return static_cast<int>(enc.values.size());
}

bool code128DataIsValid(const TBarInfo& record) {
    const std::string data = record.shortData();
    if (data.empty()) return false;
    // Bytes of 128 and above (all of UTF-8 beyond ASCII) have no Code 128
    // character: refused rather than drawn as something else.
    for (const char ch : data)
        if (code128CharClass(static_cast<unsigned char>(ch)) == kCode128NoChar) return false;
    // Outside the GS1 types brackets are ordinary characters and get encoded.
    return isGS1Code128Type(record.type) ? gs1BracketsAreValid(data) : true;
}

namespace {

// The encoding the record draws, or an invalid one for data that draws the
// error text instead.
Code128AutoEncoding drawableEncoding(const TBarInfo& record) {
    // The encoder drops brackets without checking them, so the data must be judged first.
    if (!code128DataIsValid(record)) return {};
    const bool gs1 = isGS1Code128Type(record.type);
    Code128AutoEncoding enc = encodeCode128AutoData(record.shortData(), gs1);
    if (gs1 && enc.gs1CharacterCount > kGS1_128MaxCharacters) return {};
    return enc;
}

}  // namespace

int drawCode128Auto(EngineContext& engine, TBarInfo& record) {
    const Code128AutoEncoding enc = drawableEncoding(record);
    if (!enc.valid) return 0;

    double position[2] = {double(record.pt.v), double(record.pt.h)};
    // The position moves on with each call, so values, stop symbol and stop bar must be drawn in
    // this order. With barH 0 these calls draw nothing and only the text remains.
    for (const int value : enc.values) drawCode128Symbol(engine, position, value, record);
    drawCode128Symbol(engine, position, kCode128StopValue, record);
    drawCode128StopBar(engine, position, record);

    TBarInfo textCopy = record;
    if (textAboveBars(engine)) {
        const double res = engine.resolution;
        const double L = (record.HRT && record.barH > 0) ? std::trunc(res * record.TextHeight) + 1 : 0;
        const double S = record.BarRect.bottom - record.BarRect.top - 2 * engine.settings.spaceAroundBarcode * res;
        // Moves the text up by the inner height S and down by L, its own height when there are
        // bars.
        textCopy.pt.v = static_cast<std::int16_t>(std::trunc(record.pt.v + L - S));
    } else {
        textCopy.pt.v = static_cast<std::int16_t>(record.pt.v + 1);
    }
    if (!record.HRT) return 1;
    // The text starts from the record's data, so GS1 brackets are printed although the bars do not
    // hold them.
    std::string text = record.shortData();
    if (record.type == kEAN14) text = ean14HumanReadableText(text, record.sSymbol, static_cast<long>(record.itf14TextGroups));
    if (record.textAlign == 3) drawHRTJustified(engine, textCopy, text);
    else drawHRT(engine, textCopy, text);
    return 1;
}

void sizeCode128Auto(EngineContext& engine, TBarInfo& record, short resolution) {
    const double r = resolution;
    const double x = moduleWidth(record);
    double h = record.barH * r;
    if (record.HRT) h += record.barH == 0 ? engine.hrtHeight * r : engine.resolution * record.hrtOffset / 72 + 1;
    const Code128AutoEncoding enc = drawableEncoding(record);
    if (!enc.valid) {
        setMeasuredRect(engine, record, resolution, errorTextWidth(record.type), h);
        return;
    }
    // 11 modules for every symbol character and the stop character, 2 for
    // the final bar.
    const double n = static_cast<double>(enc.values.size());
    // "(10)AB" in GS1 mode has 7 values with its check, so 11 * 8 + 2 = 90 modules.
    setMeasuredRect(engine, record, resolution, 2 * x + 11 * x * (n + 1), h);
}
