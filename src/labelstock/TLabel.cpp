#include "labelstock/TLabel.h"

#include <charconv>
#include <cmath>

#include "localisation/Language.h"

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
