#pragma once
// The side panel's widths, remembered between starts in the program's cache
// folder ("SidePanelWidths").
//
// The side panel is as wide as its widest page, open or closed (a closed
// section still lays its page out at full width), and the barcode panel's
// pages as wide as the widest of them with every control shown. Knowing both
// widths without the pages lets the closed pages be built after the first
// frame while the panel already has the width it would have with them.
//
// The widths hold only for what they were measured with: the program's build
// and its string tables, the interface language, the unit, and the toolkit's
// font, text scale, rendering of text and theme. That is the key they are
// stored under; with another key nothing is remembered, and the window builds
// every page before its first frame and measures them again.

#include <optional>
#include <string>

class Settings;

struct SidePanelWidths {
    // The widest section of the side panel with every page built (the
    // natural width of its column's content), in application pixels.
    int column = 0;
    // The width each barcode-panel page asks for.
    int barcodePages = 0;

    bool operator==(const SidePanelWidths&) const = default;

    // What the widths depend on, now: the key to store them under.
    static std::string currentKey(Settings& settings);
    // The widths stored under this key, if any (a file with another key, or
    // one that cannot be read, holds none).
    static std::optional<SidePanelWidths> remembered(const std::string& key);
    // Stores the widths under the key; failure only costs the next start its
    // head start.
    static void remember(const std::string& key, const SidePanelWidths& widths);
};
