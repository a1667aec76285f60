#pragma once
// The texts read lately from archived bytes, per thread. Most objects of a
// document hold the same text (the empty text of a box, a line or an oval,
// with the default font and colour), and opening one, or pasting, unarchived
// it once per object, each time reading a whole binary property list. The
// text read depends only on the bytes, so bytes equal byte for byte give the
// same text whether taken from here or read afresh; only texts read
// successfully from archives of at most kMaxBytes are kept, so that a look-up
// compares little and the cache holds little.

#include "platform/AttributedText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace text_archive {

constexpr std::size_t kMaxBytes = 2048;

// unarchive<AttributedText>(bytes) with the default limits, from the cache
// when the same bytes were read lately.
std::optional<AttributedText> unarchived(std::span<const std::uint8_t> bytes);

}  // namespace text_archive
