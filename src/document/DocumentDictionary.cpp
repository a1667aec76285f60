/*
 * Turns a document's objects, groups, label format, unit, page setup and bookmarks into one
 * property-list dictionary, and such a dictionary back into parts ready for a document. Groups
 * name their members by position in "ObjectsList", so in both directions the object list keeps its
 * order and length until the groups are done. Reading a file goes in stages: parse within a size
 * limit, check structure and counts, take over the plain values, and build the objects last.
 * graphicsFromDrawDocumentDictionary also works without those checks, and then returns whatever it
 * could build.
 */
#include "document/DocumentDictionary.h"

#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "objects/ObjectHost.h"
#include "platform/Archive.h"
#include "platform/UndoManager.h"
#include "print/PageSetup.h"

#include <cmath>

namespace {

// Index i of the result stands for index i of the input, nulls included, which the groups'
// positions rely on. The pointers are borrowed and last only as long as the objects' owners.
std::vector<ColorRect*> raw(const std::vector<GraphicPtr>& graphics) {
    std::vector<ColorRect*> pointers;
    pointers.reserve(graphics.size());
    for (const GraphicPtr& g : graphics) pointers.push_back(g.get());
    return pointers;
}

}  // namespace

PropertyList drawDocumentDictionaryForGraphics(const LabelDocument& content, const std::vector<GraphicPtr>& graphics) {
    PropertyList document = PropertyList::makeDictionary();
    // Each reference that set returns is used up before the next key is set, so nothing depends on
    // it staying valid while the dictionary grows.
    PropertyList& objects = document.set("ObjectsList", PropertyList::makeArray());
    for (const GraphicPtr& g : graphics) objects.append(g->propertyListRepresentation());

    if (!content.groups().empty()) {
        const std::vector<ColorRect*> written = raw(graphics);
        // Set before the loop, so the key is there with an empty array when none of the groups has
        // enough members among the graphics.
        PropertyList& groups = document.set("GroupsList", PropertyList::makeArray());
        for (const GroupPtr& group : content.groups())
            if (std::optional<PropertyList> d = group->propertyListRepresentation(written)) groups.append(std::move(*d));
    }

    // An empty list is passed as null, meaning no flags at all rather than flags for zero cells.
    const std::vector<std::uint8_t>& flags = content.getEnableLabelFlags();
    document.set("TLabel", PropertyList::makeArray({content.getLabel().labelRepresentation(flags.empty() ? nullptr : &flags)}));
    document.set("StripwiseDocumentVersion", std::string(kStripwiseDocumentVersion));
    document.set("Measurements", content.measure());
    const PageSetup& page = content.pageSetup();
    // The trip through float rounds each side to single precision: 595.28 is written as
    // 595.280029296875.
    document.set("PageSizeKey", PropertyList::makeArray({PropertyList(double(float(page.paperSize().width))),
                                                         PropertyList(double(float(page.paperSize().height)))}));
    document.set("OrientationKey", PropertyList(std::int64_t{page.orientation()}));
    document.set("SecurityScopedBookmarks", PropertyList::makeData(archivedBookmarks(content.bookmarks())));
    return document;
}

std::optional<PlistData> drawDocumentDataForGraphics(const LabelDocument& content,
                                                     const std::vector<GraphicPtr>& graphics) {
    return drawDocumentDictionaryForGraphics(content, graphics).serialize(PlistFormat::Xml);
}

std::optional<PropertyList> drawDocumentDictionaryFromData(std::span<const std::uint8_t> data, std::size_t maxBytes) {
    if (data.size() > maxBytes) return std::nullopt;
    PlistLimits limits;
    // Keeps the reader's own limit equal to the caller's, whether that is below or above the
    // default.
    limits.maxInputBytes = maxBytes;
    std::optional<PropertyList> parsed = PropertyList::parse(data, nullptr, limits);
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed;
}

RebuiltGraphics graphicsFromDrawDocumentDictionary(ObjectHost& host, const PropertyList& dictionary,
                                                   std::string* refusal) {
    RebuiltGraphics rebuilt;
    // Loading sets every attribute afresh; none of that is a step to undo.
    UndoRegistrationPause pause(host.undoManager());

    // By position: a refused entry stays as null, so that the group members'
    // positions keep pointing at the right objects.
    std::vector<GraphicPtr> byPosition;
    if (const PlistArray* list = dictionary.getArray("ObjectsList")) {
        // Never a part of the objects: past the limit, none.
        if (list->size() > kMaxDocumentObjects) return rebuilt;
        byPosition.reserve(list->size());
        for (const PropertyList& entry : *list) {
            GraphicPtr object;
            std::string why;
            // An entry that is no dictionary leaves both the object and the reason empty: it
            // becomes a null and does not count as a refusal.
            if (entry.isDictionary())
                object = GraphicPtr(ColorRect::graphicWithPropertyListRepresentation(entry, &host, &why).release());
            // Keeps the first reason only, so the caller's string has to be empty on entry.
            if (!why.empty() && refusal && refusal->empty()) *refusal = why;
            byPosition.push_back(std::move(object));
        }
    }

    if (const PlistArray* list = dictionary.getArray("GroupsList")) {
        const std::vector<ColorRect*> members = raw(byPosition);
        for (const PropertyList& entry : *list) {
            if (!entry.isDictionary()) continue;
            auto group = std::make_shared<Group>();
            group->setRectsView(&host);
            // A group left with fewer than two members is dropped; its
            // destructor unlinks the one it may have taken.
            if (group->loadPropertyListRepresentation(entry, members)) rebuilt.groups.push_back(std::move(group));
        }
    }

    // The nulls may go only now that the groups are linked. With entries A, refused, C, a group
    // naming positions 0 and 2 has found A and C above, and the objects returned are A and C.
    for (GraphicPtr& o : byPosition)
        if (o) rebuilt.objects.push_back(std::move(o));
    return rebuilt;
}

// --- the whole document -------------------------------------------------------------

PlistData archivedBookmarks(const std::vector<PlistData>& bookmarks) { return archivedData(bookmarks); }

std::optional<std::vector<PlistData>> unarchivedBookmarks(std::span<const std::uint8_t> data, bool* tooMany) {
    std::optional<std::vector<PlistData>> list = unarchive<std::vector<PlistData>>(data);
    // Written on every call that asks for it, and false for a malformed archive. The caller uses
    // it to tell a count that refuses the whole file from damage that costs only the bookmarks.
    if (tooMany) *tooMany = list && list->size() > kMaxDocumentBookmarks;
    if (!list || list->size() > kMaxDocumentBookmarks) return std::nullopt;
    for (const PlistData& item : *list)
        if (item.empty() || item.size() > kMaxBookmarkBytes) return std::nullopt;
    return list;
}

namespace {

// The lines that say why a document past a limit is not opened.
constexpr std::string_view kTooManyObjects = "The document holds more than %ld objects, more than any label needs.";
constexpr std::string_view kTooManyBookmarks =
    "The document names more than %ld merge data files, more than any label needs.";

// The paper of "PageSizeKey": exactly two numbers, each a side a sheet can have.
std::optional<SizeF> paperSizeOf(const PropertyList& value) {
    if (!value.isArray() || value.asArray().size() != 2) return std::nullopt;
    const PropertyList& w = value.asArray()[0];
    const PropertyList& h = value.asArray()[1];
    if (!w.isNumber() || !h.isNumber()) return std::nullopt;
    const double width = w.asReal(), height = h.asReal();
    // A side of exactly kMaxSide passes and 0 fails. Both sides must pass, so [595, 0] gives no
    // paper.
    auto usable = [](double side) { return std::isfinite(side) && side > 0 && side <= PageSetup::kMaxSide; };
    if (!usable(width) || !usable(height)) return std::nullopt;
    return SizeF{width, height};
}

// An absent key passes, since a document without objects, groups or a label can still be read;
// only a value of the wrong kind fails.
bool isArrayOrAbsent(const PlistDictionary& root, std::string_view key) {
    const PropertyList* value = root.find(key);
    return !value || value->isArray();
}

}  // namespace

std::optional<DrawDocument> drawDocumentFromData(ObjectHost& host, std::span<const std::uint8_t> data,
                                                 std::string* reason, std::string* explanation) {
    auto refuse = [reason](const char* why) -> std::optional<DrawDocument> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    // Past a limit no label reaches the whole file is refused, with a line
    // for the person who opened it.
    auto refuseCount = [&](const char* why, std::string_view english, std::size_t limit) {
        // The English line serves twice, as the key of the translation and as the original handed
        // to fillPlaceholders beside it.
        if (explanation) *explanation = fillPlaceholders(localizedText(english), english, {std::to_string(limit)});
        return refuse(why);
    };
    // The next call has the same limit but returns only nothing; testing here first gives this
    // case a reason of its own.
    if (data.size() > kMaxDocumentBytes) return refuse("The file is too large for a document");
    std::optional<PropertyList> parsed = drawDocumentDictionaryFromData(data, kMaxDocumentBytes);
    if (!parsed) return refuse("The file is no property list with a dictionary at its root");
    const PlistDictionary& root = parsed->asDictionary();
    if (!isArrayOrAbsent(root, "ObjectsList")) return refuse("\"ObjectsList\" is no array");
    if (!isArrayOrAbsent(root, "GroupsList")) return refuse("\"GroupsList\" is no array");
    if (!isArrayOrAbsent(root, "TLabel")) return refuse("\"TLabel\" is no array");
    const PropertyList* labels = root.find("TLabel");
    // Null when "TLabel" is absent or empty. Otherwise it points into parsed, which must stay
    // alive and unchanged while label is in use.
    const PropertyList* label = labels && !labels->asArray().empty() ? &labels->asArray().front() : nullptr;
    if (label && !label->isDictionary()) return refuse("\"TLabel\" holds no label dictionary");
    // Has to come before labelWithRepresentation below reads the cells.
    if (label && TLabel::holdsTooManyCells(label->asDictionary(), kDocumentLabelKeys))
        return refuse(TLabel::kTooManyCellsMessage);
    // graphicsFromDrawDocumentDictionary returns an empty result past this limit and sets no
    // refusal, so without this check such a file would open as an empty document.
    if (const PlistArray* objects = parsed->getArray("ObjectsList"); objects && objects->size() > kMaxDocumentObjects)
        return refuseCount("\"ObjectsList\" holds more objects than the limit", kTooManyObjects, kMaxDocumentObjects);
    std::vector<PlistData> bookmarks;
    if (const PropertyList* archive = root.find("SecurityScopedBookmarks"); archive && archive->isData()) {
        bool tooMany = false;
        if (std::optional<std::vector<PlistData>> list = unarchivedBookmarks(archive->asData(), &tooMany))
            bookmarks = std::move(*list);
        else if (tooMany)
            return refuseCount("\"SecurityScopedBookmarks\" holds more bookmarks than the limit", kTooManyBookmarks,
                               kMaxDocumentBookmarks);
    }

    DrawDocument document;
    std::vector<std::uint8_t> flags;
    document.label = TLabel::labelWithRepresentation(*parsed, &flags);
    // The flags are kept only when the file itself holds "label_cell" as data, so that cellFlags
    // can tell flags that were read from none given.
    if (const PropertyList* cells = label ? label->asDictionary().find("label_cell") : nullptr; cells && cells->isData())
        document.cellFlags = std::move(flags);

    if (const PropertyList* measure = root.find("Measurements"); measure && measure->isString())
        document.measure = measure->asString();

    if (const PropertyList* orientation = root.find("OrientationKey");
        orientation && orientation->isInteger() && (orientation->asInteger() == 0 || orientation->asInteger() == 1)) {
        const PropertyList* paper = root.find("PageSizeKey");
        // An empty size can mean no paper or a bad one, which the test below separates.
        // Orientation 1 without "PageSizeKey" sets the orientation alone; with [595, 0] it sets
        // neither.
        std::optional<SizeF> size = paper ? paperSizeOf(*paper) : std::nullopt;
        // A paper that is there but unusable leaves the whole page setup alone.
        if (!paper || size) {
            document.orientation = static_cast<int>(orientation->asInteger());
            document.paperSize = size;
        }
    }

    document.bookmarks = std::move(bookmarks);

    // Comes last because it is the only step that uses the host; every refusal above returns
    // before an object is built.
    std::string refusal;
    document.graphics = graphicsFromDrawDocumentDictionary(host, *parsed, &refusal);
    // One object refused with a reason refuses the file, and the objects already built go with the
    // local document. Entries dropped without a reason do not stop it.
    if (!refusal.empty()) {
        if (reason) *reason = refusal;
        return std::nullopt;
    }
    return document;
}
