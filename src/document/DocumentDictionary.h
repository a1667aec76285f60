#pragma once
// The document dictionary: one property-list dictionary holding drawing
// objects, their groups and the label format. Documents are written in this
// form, and the clipboard carries a selection of objects in it.
//
//   "ObjectsList"               one object dictionary per object, in the order given
//   "GroupsList"                present while the document has groups: each group
//                               with its members among those objects, as positions
//                               in "ObjectsList" (a group with fewer than two of
//                               them is left out)
//   "TLabel"                    a one-element array: the label format with its
//                               per-cell skip flags
//   "StripwiseDocumentVersion"  "3.18.8" (never read)
//   "Measurements"              the measurement unit's display name
//   "PageSizeKey"               the paper as it lies for its orientation,
//                               [width, height] in points, single precision
//   "OrientationKey"            0 portrait, 1 landscape
//   "SecurityScopedBookmarks"   the bookmarks of the merge files the user picked:
//                               an archived data list (Archive.h), each item the
//                               bytes of a file's canonical path
//
// Reading treats the data as hostile: its size is bounded, objects of unknown
// classes and elements that are not dictionaries are refused, and group
// members are looked up by position so that a refused object leaves the
// positions of the others as they were.
//
// A document file is read whole into a DrawDocument and checked before the
// document changes at all (DocumentFile.h puts it in place). The file is
// refused when it is no property list, its root is no dictionary, or
// "ObjectsList", "GroupsList" or "TLabel" holds something other than an array
// (or "TLabel" starts with something other than a dictionary), and when it
// holds more objects or bookmarks than the limits below: a document is never
// opened in part, since a later Save would drop the rest. Lesser damage
// costs only the damaged part: an unusable page size or orientation leaves the
// page setup as it is, a bookmark archive that is malformed is ignored.

#include "document/LabelDocument.h"
#include "labelstock/TLabel.h"
#include "platform/Geometry.h"
#include "platform/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kStripwiseDocumentVersion = "3.18.8";

// A label holds tens of objects; building one costs up to a symbol's
// measurement. A dictionary with more than this many builds none (a document
// is refused, a paste pastes nothing), and the canvas takes no paste or
// duplicate that would pass it, so that every document it saves opens again.
inline constexpr std::size_t kMaxDocumentObjects = 10000;

// A document file larger than this is not opened: labels with many embedded
// pictures stay far below it, and the property-list reader's own budget is the same.
inline constexpr std::size_t kMaxDocumentBytes = PlistLimits{}.maxInputBytes;

// A bookmark names one merge file the user picked; a document has a few of
// them. A document whose archive holds more is refused; an archive with an
// item longer than a path can be (PATH_MAX) or empty is not a list this
// program wrote and is ignored.
inline constexpr std::size_t kMaxDocumentBookmarks = 10000;
inline constexpr std::size_t kMaxBookmarkBytes = 4096;

// Objects and groups rebuilt from a dictionary. The groups are linked to
// their members but not yet in a document (the canvas's insertGroup or
// LabelDocument::setContent puts them there).
class ObjectHost;

struct RebuiltGraphics {
    std::vector<GraphicPtr> objects;  // in dictionary order, refused entries left out
    std::vector<GroupPtr> groups;
};

// The dictionary of these objects with the document's groups, label format,
// unit, page setup and bookmarks.
PropertyList drawDocumentDictionaryForGraphics(const LabelDocument& content, const std::vector<GraphicPtr>& graphics);
// The same as an XML property list; nothing when it cannot be written.
std::optional<PlistData> drawDocumentDataForGraphics(const LabelDocument& content,
                                                     const std::vector<GraphicPtr>& graphics);
// A dictionary from property-list data of either form; nothing for data that
// is larger than maxBytes, is no property list or has no dictionary at its root.
std::optional<PropertyList> drawDocumentDictionaryFromData(std::span<const std::uint8_t> data,
                                                           std::size_t maxBytes = PlistLimits{}.maxInputBytes);
// New objects with `host` as their main view (the canvas, or a DocumentHost)
// and their groups; none at all when "ObjectsList" holds more than
// kMaxDocumentObjects. Building them leaves no undo step on the host's stack. An object past a hard limit (a text longer than
// ColorRect::kMaxTextBytes) is left out, and its reason given in `refusal`
// (the first one, when asked).
RebuiltGraphics graphicsFromDrawDocumentDictionary(ObjectHost& host, const PropertyList& dictionary,
                                                   std::string* refusal = nullptr);

// A whole document file, read and checked, not yet in a document.
struct DrawDocument {
    RebuiltGraphics graphics;
    TLabel label;
    // "label_cell": across × down flags of the label read; none when the file
    // holds no flags (every cell is printed then).
    std::optional<std::vector<std::uint8_t>> cellFlags;
    // "Measurements" when it is a text.
    std::optional<std::string> measure;
    // The orientation when "OrientationKey" is 0 or 1, and the paper when
    // "PageSizeKey" is two finite numbers in (0, 14,400] points besides.
    // "PageSizeKey" alone, or either key unusable, gives neither: the page
    // setup stays as it is.
    std::optional<int> orientation;
    std::optional<SizeF> paperSize;
    // The bookmarks of a well-formed archive; none otherwise.
    std::vector<PlistData> bookmarks;
};

// Reads a document from property-list data of either form (at most
// kMaxDocumentBytes). Nothing, with the reason (for the log), when the file is
// refused (also when an object in it breaks a hard limit); a file past a
// count limit also gets a localised line for the user in `explanation`. The
// objects are built only once the structure has passed, with `host` as
// their main view and without an undo step.
std::optional<DrawDocument> drawDocumentFromData(ObjectHost& host, std::span<const std::uint8_t> data,
                                                 std::string* reason = nullptr, std::string* explanation = nullptr);
// The bookmarks archived as a document stores them, and read back (strictly,
// within the bounds above; nothing when any rule is broken, and `tooMany`
// set when the rule broken is the count).
PlistData archivedBookmarks(const std::vector<PlistData>& bookmarks);
std::optional<std::vector<PlistData>> unarchivedBookmarks(std::span<const std::uint8_t> data,
                                                          bool* tooMany = nullptr);
