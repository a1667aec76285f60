/*
 * Formats printf-style messages into a string of exactly the needed length and hands them to
 * GLib's log at message level.
 */
#include "platform/Log.h"

#include <glib.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

void logMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring consumes an argument list, so it runs on a copy and `args` stays fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        logText(format);
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    logText(std::string(buffer.data(), static_cast<size_t>(length)));
}

void logText(const std::string& text) {
    g_log("Stripwise", G_LOG_LEVEL_MESSAGE, "%s", text.c_str());
}
