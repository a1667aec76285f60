/*
 * Converts a sheet format between its in-memory record and the texts and property lists it is
 * stored as. Writing goes through one ordered list of key and value texts, and the key table
 * passed in decides which stored form results. Reading starts from a new format and overwrites a
 * field only when the stored value is usable, so damaged input leaves defaults behind. The check
 * for oversized sheets and the reader take their counts from the same function and therefore agree
 * on what a dictionary holds.
 */
#include "labelstock/TLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "localisation/Language.h"
#include "platform/StringValues.h"

std::string formatHundredths(double value) {
    char buffer[64];
    // A finite float fits the buffer: at most 39 digits, a sign, the stop and two decimals make 43
    // characters. Only far larger doubles, such as 1e70, run out of room and end as "inf" or
    // "-inf".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (error != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buffer, end);
}

TLabel::TLabel() : name(localizedText("Untitled")) {}

std::vector<std::pair<std::string, std::string>> TLabel::entries(const TLabelKeys& keys) const {
    // Lengths lose everything past hundredths here, so 0.376 is written as "0.38" and reads back
    // as 0.38.
    return {
        {"name", name},
        {keys.width, formatHundredths(width)},
        {keys.height, formatHundredths(height)},
        {keys.top_margin, formatHundredths(top_margin)},
        {keys.left_margin, formatHundredths(left_margin)},
        {keys.vert_distance, formatHundredths(vert_distance)},
        {keys.hor_distance, formatHundredths(hor_distance)},
        {keys.num_label, std::to_string(num_label)},
        {keys.num_downlabel, std::to_string(num_downlabel)},
        {keys.units, std::to_string(units)},
        {keys.deleted, std::to_string(deleted)},
        {keys.round_param, formatHundredths(round_param)},
        {keys.shape, std::to_string(shape)},
    };
}

std::vector<std::pair<std::string, std::string>> TLabel::propertyDictionary() const {
    return entries(kCustomFormatKeys);
}

std::string TLabel::description() const {
    std::string text = "{";
    for (const auto& [key, value] : propertyDictionary()) {
        text += "\n    " + key + " = \"" + value + "\";";
    }
    return text + "\n}";
}

namespace {

// Labels across or down beyond this are no sheet: such counts in a document are
// not used, and never size the flag array.
constexpr int64_t kMaxLabelsPerAxis = 1000;

// Gives nothing for an absent key or an unsuitable type, which callers take as "keep the default".
std::optional<double> numberOf(const PropertyList* value) {
    if (!value) return std::nullopt;
    if (value->isString()) return stringDoubleValue(value->asString());
    if (value->isNumber() || value->isBoolean()) return value->asReal();
    return std::nullopt;
}

std::optional<int64_t> integerOf(const PropertyList* value) {
    if (!value) return std::nullopt;
    if (value->isString()) return stringIntegerValue(value->asString());
    if (value->isNumber() || value->isBoolean()) return value->asInteger();
    return std::nullopt;
}

}  // namespace

std::pair<int64_t, int64_t> TLabel::countsOf(const PlistDictionary& d, const TLabelKeys& keys) {
    const TLabel defaults;
    auto count = [&d](const char* key, int64_t fallback) {
        // The range is tested on the 64-bit value, before any narrowing, and for each axis alone:
        // 0 across with 7 down gives 2 and 7.
        const auto n = integerOf(d.find(key));
        return n && *n >= 1 && *n <= kMaxLabelsPerAxis ? *n : fallback;
    };
    return {count(keys.num_label, defaults.num_label), count(keys.num_downlabel, defaults.num_downlabel)};
}

bool TLabel::holdsTooManyCells(const PlistDictionary& d, const TLabelKeys& keys) {
    const auto [across, down] = countsOf(d, keys);
    // Each count can pass its own limit and the product still fail: 60 x 50 is 3,000 cells. A
    // dictionary without counts is judged as 2 x 5.
    return !fitsCellLimit(across, down);
}

PropertyList TLabel::labelRepresentation(const std::vector<uint8_t>* cellFlags) const {
    PlistDictionary dictionary;
    for (auto& [key, value] : entries(kDocumentLabelKeys)) dictionary.set(std::move(key), PropertyList(std::move(value)));
    if (cellFlags) {
        // The setters accept any count, so zero or negative ones are caught before the cast to an
        // unsigned size and give an empty block.
        std::size_t cells = num_label > 0 && num_downlabel > 0 ? std::size_t(num_label) * std::size_t(num_downlabel) : 0;
        PlistData flags(cells, 0);
        // Surplus flags are cut off and missing ones stay 0: four flags for a 2 x 5 sheet are
        // written as those four and six zeros.
        std::copy_n(cellFlags->begin(), std::min(cells, cellFlags->size()), flags.begin());
        dictionary.set("label_cell", PropertyList(std::move(flags)));
    }
    return PropertyList(std::move(dictionary));
}

TLabel TLabel::labelWithDictionary(const PlistDictionary& d, const TLabelKeys& keys) {
    TLabel label;
    if (const PropertyList* n = d.find("name"); n && n->isString()) label.name = n->asString();
    // Ties a stored key to the member it fills, so that every length passes through the same
    // checks below.
    struct Length {
        const char* key;
        float TLabel::*field;
    };
    for (const Length& length : {Length{keys.width, &TLabel::width}, Length{keys.height, &TLabel::height},
                                 Length{keys.top_margin, &TLabel::top_margin},
                                 Length{keys.left_margin, &TLabel::left_margin},
                                 Length{keys.vert_distance, &TLabel::vert_distance},
                                 Length{keys.hor_distance, &TLabel::hor_distance},
                                 Length{keys.round_param, &TLabel::round_param}}) {
        auto value = numberOf(d.find(length.key));
        if (!value) continue;
        // Checked as stored: a tiny length becomes 0 in single precision.
        float stored = static_cast<float>(*value);
        // Testing after the cast also drops a value like 1e39, which is finite as a double but
        // infinite in single precision.
        if (!std::isfinite(stored)) continue;
        // A label of no size is no format.
        bool isSize = length.field == &TLabel::width || length.field == &TLabel::height;
        // Only width and height must be positive; margins, gaps and the corner radius may be zero
        // or negative.
        if (isSize && !(stored > 0)) continue;
        label.*length.field = stored;
    }
    // Counts that together pass the cell limit are used neither (the reader
    // of documents refuses such a sheet before it gets here).
    if (const auto [across, down] = countsOf(d, keys); fitsCellLimit(across, down)) {
        // Both counts are at most 1,000 here, so the narrowing cannot change them. For a stored 60
        // x 50 this step is skipped and 2 x 5 remains.
        label.num_label = static_cast<int16_t>(across);
        label.num_downlabel = static_cast<int16_t>(down);
    }
    if (auto v = integerOf(d.find(keys.units))) label.units = static_cast<int16_t>(*v);
    if (auto v = integerOf(d.find(keys.deleted))) label.deleted = static_cast<int16_t>(*v);
    if (auto v = integerOf(d.find(keys.shape))) label.shape = static_cast<int16_t>(*v);
    return label;
}

TLabel TLabel::labelWithRepresentation(const PropertyList& document, std::vector<uint8_t>* cellFlags) {
    const PropertyList* labels = document.asDictionary().find("TLabel");
    const PropertyList* first = labels && !labels->asArray().empty() ? &labels->asArray().front() : nullptr;
    // Without a usable first element the result is a new format, and the caller's flags are left
    // as they were.
    if (!first || !first->isDictionary()) return TLabel();
    const PlistDictionary& d = first->asDictionary();
    TLabel label = labelWithDictionary(d, kDocumentLabelKeys);
    if (cellFlags) {
        if (const PropertyList* flags = d.find("label_cell"); flags && flags->isData()) {
            // Sized from the counts the format ended up with, not the stored ones, so it never
            // exceeds 2,500 bytes. Zeroing first covers a short block: three stored bytes for 2 x
            // 5 leave seven zeros. When "label_cell" is absent or not data, the vector is not
            // touched.
            cellFlags->assign(std::size_t(label.num_label) * std::size_t(label.num_downlabel), 0);
            const PlistData& bytes = flags->asData();
            std::copy_n(bytes.begin(), std::min(bytes.size(), cellFlags->size()), cellFlags->begin());
        }
    }
    return label;
}
