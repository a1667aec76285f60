#pragma once
// The document dictionary: one property-list dictionary holding drawing
// objects, their groups and the label format. Documents are written in this
// form, and the clipboard carries a selection of objects in it.
//
//   "ObjectsList"               one object dictionary per object, in the order given
//   "GroupsList"                present while the canvas has groups: each group
//                               with its members among those objects, as positions
//                               in "ObjectsList" (a group with fewer than two of
//                               them is left out)
//   "TLabel"                    a one-element array: the label format with its
//                               per-cell skip flags
//   "StripwiseDocumentVersion"  "3.18.8" (never read)
//   "Measurements"              the measurement unit's display name
//
// Reading treats the data as hostile: its size is bounded, objects of unknown
// classes and elements that are not dictionaries are refused, and group
// members are looked up by position so that a refused object leaves the
// positions of the others as they were.

#include "canvas/RectsView.h"
#include "platform/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::string_view kStripwiseDocumentVersion = "3.18.8";

// A label holds tens of objects; building one costs up to a symbol's
// measurement, so entries past this many are not built at all.
inline constexpr std::size_t kMaxDocumentObjects = 10000;

// Objects and groups rebuilt from a dictionary. The groups are linked to
// their members but not yet on the canvas (RectsView::insertGroup puts them there).
struct RebuiltGraphics {
    std::vector<GraphicPtr> objects;  // in dictionary order, refused entries left out
    std::vector<GroupPtr> groups;
};

// The dictionary of these objects with the canvas's groups, label format and unit.
PropertyList drawDocumentDictionaryForGraphics(const RectsView& view, const std::vector<GraphicPtr>& graphics);
// The same as an XML property list; nothing when it cannot be written.
std::optional<PlistData> drawDocumentDataForGraphics(const RectsView& view, const std::vector<GraphicPtr>& graphics);
// A dictionary from property-list data of either form; nothing for data that
// is larger than maxBytes, is no property list or has no dictionary at its root.
std::optional<PropertyList> drawDocumentDictionaryFromData(std::span<const std::uint8_t> data,
                                                           std::size_t maxBytes = PlistLimits{}.maxInputBytes);
// New objects of the canvas (its main view) and their groups. Building them
// leaves no undo step.
RebuiltGraphics graphicsFromDrawDocumentDictionary(RectsView& view, const PropertyList& dictionary);
