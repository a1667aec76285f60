/*
 * Converts between a canvas's graphics and the property list that stores them. Writing gathers
 * objects, groups, label and measurements into one dictionary, which can then be serialized as
 * XML. Reading goes in two stages: the bytes are parsed into a dictionary under a size limit, then
 * objects are rebuilt from it first and groups second, because groups refer to their members by
 * position in the object list.
 */
#include "canvas/DocumentDictionary.h"

#include "objects/ColorRect.h"
#include "objects/Group.h"
#include "platform/UndoManager.h"

namespace {

// Keeps order and length, with a null pointer for a null entry, so an index means the same in both
// lists.
std::vector<ColorRect*> raw(const std::vector<GraphicPtr>& graphics) {
    std::vector<ColorRect*> pointers;
    pointers.reserve(graphics.size());
    for (const GraphicPtr& g : graphics) pointers.push_back(g.get());
    return pointers;
}

}  // namespace

PropertyList drawDocumentDictionaryForGraphics(const RectsView& view, const std::vector<GraphicPtr>& graphics) {
    PropertyList document = PropertyList::makeDictionary();
    PropertyList& objects = document.set("ObjectsList", PropertyList::makeArray());
    for (const GraphicPtr& g : graphics) objects.append(g->propertyListRepresentation());

    // Without groups in the view the "GroupsList" key is left out altogether, which the reader
    // accepts. A group that gives no representation for the written objects is skipped.
    if (!view.getGroups().empty()) {
        const std::vector<ColorRect*> written = raw(graphics);
        PropertyList& groups = document.set("GroupsList", PropertyList::makeArray());
        for (const GroupPtr& group : view.getGroups())
            if (std::optional<PropertyList> d = group->propertyListRepresentation(written)) groups.append(std::move(*d));
    }

    const std::vector<std::uint8_t>& flags = view.getEnableLabelFlags();
    // An empty flag list is passed as null.
    document.set("TLabel", PropertyList::makeArray({view.getLabel().labelRepresentation(flags.empty() ? nullptr : &flags)}));
    document.set("StripwiseDocumentVersion", std::string(kStripwiseDocumentVersion));
    document.set("Measurements", view.measure());
    return document;
}

std::optional<PlistData> drawDocumentDataForGraphics(const RectsView& view, const std::vector<GraphicPtr>& graphics) {
    return drawDocumentDictionaryForGraphics(view, graphics).serialize(PlistFormat::Xml);
}

std::optional<PropertyList> drawDocumentDictionaryFromData(std::span<const std::uint8_t> data, std::size_t maxBytes) {
    if (data.size() > maxBytes) return std::nullopt;
    PlistLimits limits;
    limits.maxInputBytes = maxBytes;
    std::optional<PropertyList> parsed = PropertyList::parse(data, nullptr, limits);
    // Well-formed data whose root is not a dictionary is refused just like data that fails to
    // parse.
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    return parsed;
}

RebuiltGraphics graphicsFromDrawDocumentDictionary(RectsView& view, const PropertyList& dictionary) {
    RebuiltGraphics rebuilt;
    // Loading sets every attribute afresh; none of that is a step to undo.
    UndoRegistrationPause pause(view.undoManager());

    // By position: a refused entry stays as null, so that the group members'
    // positions keep pointing at the right objects.
    std::vector<GraphicPtr> byPosition;
    if (const PlistArray* list = dictionary.getArray("ObjectsList")) {
        // Entries beyond kMaxDocumentObjects are not built.
        const std::size_t count = std::min(list->size(), kMaxDocumentObjects);
        byPosition.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const PropertyList& entry = (*list)[i];
            GraphicPtr object;
            if (entry.isDictionary())
                object = GraphicPtr(ColorRect::graphicWithPropertyListRepresentation(entry, &view).release());
            // Appended even when null: if the second of three entries is refused, position 2 still
            // finds the third object.
            byPosition.push_back(std::move(object));
        }
    }

    if (const PlistArray* list = dictionary.getArray("GroupsList")) {
        const std::vector<ColorRect*> members = raw(byPosition);
        for (const PropertyList& entry : *list) {
            if (!entry.isDictionary()) continue;
            auto group = std::make_shared<Group>();
            group->setRectsView(&view);
            // A group left with fewer than two members is dropped; its
            // destructor unlinks the one it may have taken.
            if (group->loadPropertyListRepresentation(entry, members)) rebuilt.groups.push_back(std::move(group));
        }
    }

    // The gaps can go only now that the groups have resolved their positions; the remaining
    // objects keep their order.
    for (GraphicPtr& o : byPosition)
        if (o) rebuilt.objects.push_back(std::move(o));
    return rebuilt;
}
