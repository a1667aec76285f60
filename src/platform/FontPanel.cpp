/*
 * Keeps one pending edit and replays it on whatever font convertFont is given. Each accepted
 * choice discards the previous edit and updates the selected font to match, so edits don't
 * accumulate. setSelectedFont leaves the pending edit in place.
 */
#include "platform/FontPanel.h"

#include "platform/PangoSupport.h"

#include <algorithm>
#include <cmath>

FontPanel& FontPanel::shared() {
    static FontPanel panel;
    return panel;
}

void FontPanel::setSelectedFont(const Font& font, bool multiple) {
    _selected = font;
    _multiple = multiple;
}

void FontPanel::chooseFont(const Font& font) {
    _change = {};
    _change.family = font.family();
    _change.size = font.size();
    _change.weight = font.weight();
    _change.italic = font.isItalic();
    _selected = font;
    // A whole font settles a mixed selection; the single-trait choices leave this flag alone.
    _multiple = false;
}

void FontPanel::chooseFamily(const std::string& family) {
    _change = {};
    _change.family = family;
    _selected = _selected.withFamily(family);
}

void FontPanel::chooseSize(double size) {
    // Negated so that NaN is refused too; the pending change then survives.
    if (!(size > 0)) return;
    _change = {};
    _change.size = size;
    _selected = _selected.withSize(size);
}

void FontPanel::chooseWeight(int weight) {
    _change = {};
    _change.weight = weight;
    _selected = _selected.withWeight(weight);
}

void FontPanel::chooseItalic(bool italic) {
    _change = {};
    _change.italic = italic;
    _selected = _selected.withItalic(italic);
}

void FontPanel::chooseSizeStep(double points) {
    if (!std::isfinite(points) || points == 0) return;
    _change = {};
    _change.sizeStep = points;
    // Needs the step stored first, as convertFont reads it from _change.
    _selected = convertFont(_selected);
}

void FontPanel::clearChange() { _change = {}; }

Font FontPanel::convertFont(const Font& font) const {
    Font f = font;
    if (_change.family) f = f.withFamily(*_change.family);
    if (_change.size) f = f.withSize(*_change.size);
    // Relative to each font's own size: a step of −1 takes 12 to 11, but 1.5 to 1, not 0.5.
    if (_change.sizeStep) f = f.withSize(std::max(kSmallestSize, f.size() + *_change.sizeStep));
    if (_change.weight) f = f.withWeight(*_change.weight);
    if (_change.italic) f = f.withItalic(*_change.italic);
    return f;
}

std::vector<std::string> FontPanel::availableFamilies() {
    std::vector<std::string> names;
    const std::lock_guard<std::recursive_mutex> lock(sharedPangoMutex());
    PangoFontFamily** list = nullptr;
    int n = 0;
    pango_font_map_list_families(pango_context_get_font_map(sharedPangoContext()), &list, &n);
    for (int i = 0; i < n; ++i) names.emplace_back(pango_font_family_get_name(list[i]));
    // Frees just the array; Pango owns the families, and their names are already copied.
    g_free(list);
    std::sort(names.begin(), names.end());
    // unique drops only adjacent duplicates, hence the sort first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
