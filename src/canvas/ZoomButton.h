#pragma once
// The zoom button beside the canvas's horizontal scroll bar: it shows the zoom
// percentage and pops up the zoom menu. This is its model; the window draws it
// (the text at (5, 3) in a 10-point font, a small triangle at (40..48, 8..12))
// and hands the chosen item's index to RectsView::zoomMenuSelect.

#include <optional>
#include <string>
#include <vector>

class ZoomButton {
public:
    // One menu entry. The index in items() is what the canvas receives.
    struct Item {
        std::string title;  // "" for the separator
        bool separator = false;
        float zoom = 0;     // the user zoom it chooses, 0 for the fits and the separator
        int fitMode = 0;    // 3 fit page, 2 fit width, 1 fit height, 0 none
    };

    // "25%", "50%", "100%", "150%", "200%", "400%", a separator, then the
    // localised "Fit Page", "Fit Width", "Fit Height": indexes 0 to 9.
    static std::vector<Item> items();
    // The item shown checked: in a fit mode the item of that mode, otherwise
    // the item whose zoom equals the user zoom (compared in single precision);
    // nothing when none matches.
    static std::optional<int> checkedItem(float userZoom, int fitMode);

    // The text shown: the localised "Fit" until the canvas first sets one.
    std::string scaleText() const;
    // Ignores a missing text.
    void setZoomValue(const std::optional<std::string>& text);

private:
    std::optional<std::string> _scaleText;
};
