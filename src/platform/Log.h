#pragma once
// The system log: the few internal failures the program reports go to GLib's
// message log (standard error unless a log writer is installed), under the
// domain "Stripwise".

#include <string>

// printf-style; the text is formatted in full before it is logged, so no
// argument is read after the call returns.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An already formatted text, logged as it stands (a '%' in it is not a directive).
void logText(const std::string& text);
