#pragma once
// The one budget for the working memory of a reader of outside data: an image
// decoder, the property-list readers, the workbook reader. Each estimates what
// a file would make it hold (pixels, buffers, parsed trees, copies) before it
// allocates, from the sizes the file declares, and refuses a file whose
// estimate exceeds the budget with a message that says so.
//
// 512 MiB is far beyond what a label needs: a picture filling an A4 page at
// 600 dpi holds 140 MB of pixels, a workbook of a hundred thousand addresses
// parses into about 200 MB. It stays well inside the memory of any machine the
// program runs on, so a hostile file fails with a message instead of taking
// the machine's memory or ending the program.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint64_t kReaderMemoryBudget = 512ull << 20;

// Whether a reader may go on with an estimated working memory of `bytes`.
inline bool withinReaderMemoryBudget(std::uint64_t bytes) { return bytes <= kReaderMemoryBudget; }

// The message of a refusal: "<what> would need 1.2 GB of memory (more than 512 MB)".
std::string readerMemoryRefusal(const std::string& what, std::uint64_t bytes);
// Whether a reader's message is such a refusal (so that a caller can tell the
// user "too large" rather than "damaged").
bool isReaderMemoryRefusal(std::string_view message);
