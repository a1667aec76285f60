#pragma once
// The archived form of the colours a drawing object writes and reads, kept for
// the last few colours of this thread. A document's objects mostly share their
// colours (each new object starts with the same five: fill, stroke, second
// fill, shadow and tint), and opening or saving one archives or unarchives
// them once per object, each time building and parsing a whole binary
// property list for a few numbers. The archive of a colour depends only on
// its model, space, components and alpha, and unarchiving depends only on the
// bytes, so the same colour always gives the same bytes and the same bytes
// the same colour, whether taken from here or made afresh: a colour is
// compared bit for bit (0 and -0 are different colours here, as their
// archives are different), bytes byte for byte, and only bytes that were read
// successfully are kept. Per thread, because export workers write documents
// too; no lock is ever taken.

#include "platform/Color.h"
#include "platform/PropertyList.h"

#include <optional>
#include <span>

namespace colour_archive {

// archivedData(colour), from the cache when the colour was written lately.
PlistData archived(const Colour& colour);
// unarchive<Colour>(bytes) with the default limits, from the cache when the
// same bytes were read lately.
std::optional<Colour> unarchived(std::span<const std::uint8_t> bytes);

}  // namespace colour_archive
