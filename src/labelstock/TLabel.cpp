#include "labelstock/TLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "localisation/Language.h"
#include "platform/StringValues.h"

std::string formatHundredths(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (error != std::errc()) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return std::string(buffer, end);
}

TLabel::TLabel() : name(localizedText("Untitled")) {}

std::vector<std::pair<std::string, std::string>> TLabel::propertyDictionary() const {
    return {
        {"name", name},
        {"width", formatHundredths(width)},
        {"height", formatHundredths(height)},
        {"top_margin", formatHundredths(top_margin)},
        {"left_margin", formatHundredths(left_margin)},
        {"vert_distance", formatHundredths(vert_distance)},
        {"hor_distance", formatHundredths(hor_distance)},
        {"num_label", std::to_string(num_label)},
        {"num_downlabel", std::to_string(num_downlabel)},
        {"units", std::to_string(units)},
        {"deleted", std::to_string(deleted)},
        {"round_param", formatHundredths(round_param)},
        {"shape", std::to_string(shape)},
    };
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

PropertyList TLabel::labelRepresentation(const std::vector<uint8_t>* cellFlags) const {
    PlistDictionary dictionary{
        {"name", name},
        {"width", formatHundredths(width)},
        {"height", formatHundredths(height)},
        {"top_m", formatHundredths(top_margin)},
        {"left_m", formatHundredths(left_margin)},
        {"v_dist", formatHundredths(vert_distance)},
        {"h_dist", formatHundredths(hor_distance)},
        {"number", std::to_string(num_label)},
        {"number_down", std::to_string(num_downlabel)},
        {"units", std::to_string(units)},
        {"deleted", std::to_string(deleted)},
        {"round", formatHundredths(round_param)},
        {"shape", std::to_string(shape)},
    };
    if (cellFlags) {
        std::size_t cells = num_label > 0 && num_downlabel > 0 ? std::size_t(num_label) * std::size_t(num_downlabel) : 0;
        PlistData flags(cells, 0);
        std::copy_n(cellFlags->begin(), std::min(cells, cellFlags->size()), flags.begin());
        dictionary.set("label_cell", PropertyList(std::move(flags)));
    }
    return PropertyList(std::move(dictionary));
}

TLabel TLabel::labelWithRepresentation(const PropertyList& document, std::vector<uint8_t>* cellFlags) {
    TLabel label;
    const PropertyList* labels = document.asDictionary().find("TLabel");
    const PropertyList* first = labels && !labels->asArray().empty() ? &labels->asArray().front() : nullptr;
    if (first && first->isDictionary()) {
        const PlistDictionary& d = first->asDictionary();
        if (const PropertyList* n = d.find("name"); n && n->isString()) label.name = n->asString();
        struct Length {
            const char* key;
            float TLabel::*field;
        };
        for (const Length& length : {Length{"width", &TLabel::width}, Length{"height", &TLabel::height},
                                     Length{"top_m", &TLabel::top_margin}, Length{"left_m", &TLabel::left_margin},
                                     Length{"v_dist", &TLabel::vert_distance}, Length{"h_dist", &TLabel::hor_distance},
                                     Length{"round", &TLabel::round_param}}) {
            auto value = numberOf(d.find(length.key));
            if (!value || !std::isfinite(static_cast<float>(*value))) continue;
            // A label of no size is no format.
            bool isSize = length.field == &TLabel::width || length.field == &TLabel::height;
            if (isSize && !(*value > 0)) continue;
            label.*length.field = static_cast<float>(*value);
        }
        auto across = integerOf(d.find("number"));
        auto down = integerOf(d.find("number_down"));
        if (across && *across >= 1 && *across <= kMaxLabelsPerAxis) label.num_label = static_cast<int16_t>(*across);
        if (down && *down >= 1 && *down <= kMaxLabelsPerAxis) label.num_downlabel = static_cast<int16_t>(*down);
        if (auto v = integerOf(d.find("units"))) label.units = static_cast<int16_t>(*v);
        if (auto v = integerOf(d.find("deleted"))) label.deleted = static_cast<int16_t>(*v);
        if (auto v = integerOf(d.find("shape"))) label.shape = static_cast<int16_t>(*v);
        if (cellFlags) {
            if (const PropertyList* flags = d.find("label_cell"); flags && flags->isData()) {
                cellFlags->assign(std::size_t(label.num_label) * std::size_t(label.num_downlabel), 0);
                const PlistData& bytes = flags->asData();
                std::copy_n(bytes.begin(), std::min(bytes.size(), cellFlags->size()), cellFlags->begin());
            }
        }
    }
    return label;
}
