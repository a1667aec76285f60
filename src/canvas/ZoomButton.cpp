/*
 * Keeps the zoom menu as one constant table, from which items() builds the list and checkedItem
 * picks the row to check, so both speak of the same indexes.
 */
#include "canvas/ZoomButton.h"

#include "localisation/Language.h"

namespace {

struct Entry {
    const char* title;  // a key of the string tables for the fits
    bool localised;
    bool separator;
    float zoom;
    int fitMode;
};

// title,        localised, separator, zoom,  fit mode
constexpr Entry kEntries[] = {
    {"25%", false, false, 0.25f, 0},
    {"50%", false, false, 0.5f, 0},
    {"100%", false, false, 1.0f, 0},
    {"150%", false, false, 1.5f, 0},
    {"200%", false, false, 2.0f, 0},
    {"400%", false, false, 4.0f, 0},
    {"", false, true, 0.0f, 0},
    {"Fit Page", true, false, 0.0f, 3},
    {"Fit Width", true, false, 0.0f, 2},
    {"Fit Height", true, false, 0.0f, 1},
};

}  // namespace

std::vector<ZoomButton::Item> ZoomButton::items() {
    std::vector<Item> list;
    for (const Entry& e : kEntries)
        list.push_back({e.localised ? localizedText(e.title) : std::string(e.title), e.separator, e.zoom, e.fitMode});
    return list;
}

std::optional<int> ZoomButton::checkedItem(float userZoom, int fitMode) {
    int index = 0;
    for (const Entry& e : kEntries) {
        if (!e.separator) {
            // User zoom 1.0 without a fit gives index 2; fit mode 2 ignores the zoom and gives 8.
            // Testing for fit mode 0 keeps a zoom of 0 from matching a fit row.
            if (fitMode != 0 ? e.fitMode == fitMode : (e.fitMode == 0 && e.zoom == userZoom)) return index;
        }
        // Counts the separator too, which holds index 6 in items().
        ++index;
    }
    return std::nullopt;
}

std::string ZoomButton::scaleText() const { return _scaleText ? *_scaleText : localizedText("Fit"); }

void ZoomButton::setZoomValue(const std::optional<std::string>& text) {
    if (text) _scaleText = *text;
}
