/*
 * Words the refusal for a file over the memory budget and recognises that wording again.
 */
#include "platform/MemoryBudget.h"

#include <cstdio>

namespace {

std::string megabytes(std::uint64_t bytes) {
    char text[32];
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // From 1024 MB up the unit changes: 1536 MB reads "1.5 GB".
    if (mb >= 1024) std::snprintf(text, sizeof text, "%.1f GB", mb / 1024);
    else std::snprintf(text, sizeof text, "%.0f MB", mb);
    return text;
}

}  // namespace

std::string readerMemoryRefusal(const std::string& what, std::uint64_t bytes) {
    return what + " would need " + megabytes(bytes) + " of memory (more than " + megabytes(kReaderMemoryBudget) +
           ")";
}

// Both fragments must match the text built in `readerMemoryRefusal`; change them together.
bool isReaderMemoryRefusal(std::string_view message) {
    return message.find(" would need ") != std::string_view::npos &&
           message.find(" of memory (more than ") != std::string_view::npos;
}
