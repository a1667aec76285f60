#pragma once
// The document window's size as the settings keep it between runs: under
// "Stripwise", a dictionary with "Width", "Height" (points) and "Maximized".
// The desktop places the window itself, so no position is kept.

#include "platform/Geometry.h"

#include <optional>

class Settings;

struct WindowFrame {
    int width = 1024;
    int height = 768;
    bool maximized = false;

    // The window is never smaller than this, and opens at the default size
    // when nothing usable is stored.
    static constexpr int kMinimumWidth = 640;
    static constexpr int kMinimumHeight = 480;
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;

    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

// The stored frame, or nothing when none is stored or its size is not usable:
// not whole numbers, smaller than the minimum, or larger than the monitor
// (when its size is known, that is not empty).
std::optional<WindowFrame> storedWindowFrame(const Settings& settings, SizeF monitor);
void storeWindowFrame(Settings& settings, const WindowFrame& frame);
