/*
 * Checks how canvas objects become a document dictionary and come back from it, without going
 * through files. Objects are written as a list and groups as positions in that list, so the tests
 * watch what happens to the positions when only some objects are written or some entries are
 * refused. Rebuilding yields free objects and groups that are tied to the view but not yet placed
 * on it, and leaves no undo step. The last tests cover input that is refused whole: a text past
 * its byte bound, data of the wrong kind and data above a size limit.
 */
#include "FakePorts.h"

#include "document/DocumentDictionary.h"
#include "objects/ColorOval.h"
#include "objects/Group.h"

namespace {

// The keys are compared as an ordered list, so a new key or another order fails here. GroupsList
// is missing at first because the canvas has no group yet.
TEST_F(CanvasFixture, DocumentDictionaryHoldsObjectsGroupsLabelVersionAndUnit) {
    auto o = addRow(3);
    const std::vector<GraphicPtr> all = view->getRects();
    PropertyList d = drawDocumentDictionaryForGraphics(view->document(), all);
    EXPECT_EQ(d.asDictionary().keys(),
              (std::vector<std::string>{"ObjectsList", "TLabel", "StripwiseDocumentVersion", "Measurements",
                                        "PageSizeKey", "OrientationKey", "SecurityScopedBookmarks"}));
    EXPECT_EQ(d.getArray("ObjectsList")->size(), 3u);
    EXPECT_EQ(d.getString("StripwiseDocumentVersion"), "3.18.8");
    EXPECT_EQ(d.getString("Measurements"), view->measure());
    const PlistArray* label = d.getArray("TLabel");
    ASSERT_TRUE(label && label->size() == 1);
    EXPECT_EQ(label->front().getString("width"), "4.00");
    EXPECT_EQ(label->front().getData("label_cell").size(), view->getEnableLabelFlags().size());

    // With a group, every group is written with the members among the objects.
    view->group_({o[1], o[2]}, true);
    d = drawDocumentDictionaryForGraphics(view->document(), all);
    const PlistArray* groups = d.getArray("GroupsList");
    ASSERT_TRUE(groups && groups->size() == 1);
    // The numbers are zero-based positions in the list of objects passed in, here o[1] and o[2].
    EXPECT_EQ(groups->front().getString("GroupContents"), "1,2");
    // Only o[2] of the group {o[1], o[2]} is among these objects. The canvas still has a group, so
    // the key is written, but with an empty list.
    d = drawDocumentDictionaryForGraphics(view->document(), {o[0], o[2]});
    ASSERT_TRUE(d.getArray("GroupsList"));
    EXPECT_TRUE(d.getArray("GroupsList")->empty());  // one member alone is no group
}

TEST_F(CanvasFixture, DocumentDataRebuildsObjectsAndGroupsWithoutAStep) {
    auto o = addRow(2);
    auto oval = std::make_shared<ColorOval>(RectF{100, 20, 30, 40});
    view->insertGraphic(oval, 2);
    view->group_({o[0], oval}, true);
    // Building the row, the oval and the group may leave steps behind. They are cleared so that
    // canUndo() at the end speaks of the rebuilding alone.
    undo.removeAllActions();

    std::optional<PlistData> data = drawDocumentDataForGraphics(view->document(), view->getRects());
    ASSERT_TRUE(data);
    EXPECT_EQ(PropertyList::detectFormat(*data), PlistFormat::Xml);
    std::optional<PropertyList> d = drawDocumentDictionaryFromData(*data);
    ASSERT_TRUE(d);
    RebuiltGraphics rebuilt = graphicsFromDrawDocumentDictionary(*view, *d);
    ASSERT_EQ(rebuilt.objects.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rebuilt.objects[i]->className(), view->getRects()[i]->className());
        EXPECT_EQ(rebuilt.objects[i]->frameBounds(), view->getRects()[i]->frameBounds());
        EXPECT_EQ(rebuilt.objects[i]->mainView(), view.get());
    }
    ASSERT_EQ(rebuilt.groups.size(), 1u);
    // The group was made of the first box and the oval, so its members come back from positions 0
    // and 2, and the box between them stays ungrouped.
    EXPECT_EQ(rebuilt.groups[0]->getObjects(), (std::vector<ColorRect*>{rebuilt.objects[0].get(), rebuilt.objects[2].get()}));
    EXPECT_EQ(rebuilt.objects[1]->getGroup(), nullptr);
    EXPECT_EQ(view->getGroups().size(), 1u);  // not on the canvas yet
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(CanvasFixture, RefusedEntriesKeepTheGroupsPositions) {
    auto o = addRow(2);
    PropertyList d = PropertyList::makeDictionary();
    PropertyList& list = d.set("ObjectsList", PropertyList::makeArray());
    list.append(PropertyList::makeDictionary({{"Class", "NSWindow"}}));  // not a drawing class
    list.append(o[0]->propertyListRepresentation());
    list.append(PropertyList("not a dictionary"));
    list.append(o[1]->propertyListRepresentation());
    PropertyList& groups = d.set("GroupsList", PropertyList::makeArray());
    // Positions count the entries as written, refused ones included. Entries 0 and 2 are refused,
    // so "1,3" means o[0] and o[1], which end up as rebuilt objects 0 and 1. Renumbering before
    // the groups are read would join the wrong objects.
    groups.append(PropertyList::makeDictionary({{"GroupContents", "1,3"}}));
    groups.append(PropertyList::makeDictionary({{"GroupContents", "0,2,9"}}));  // nothing left: dropped
    groups.append(PropertyList("junk"));

    RebuiltGraphics rebuilt = graphicsFromDrawDocumentDictionary(*view, d);
    ASSERT_EQ(rebuilt.objects.size(), 2u);
    EXPECT_EQ(rebuilt.objects[0]->frameBounds(), o[0]->frameBounds());
    EXPECT_EQ(rebuilt.objects[1]->frameBounds(), o[1]->frameBounds());
    ASSERT_EQ(rebuilt.groups.size(), 1u);
    EXPECT_EQ(rebuilt.groups[0]->getObjects(),
              (std::vector<ColorRect*>{rebuilt.objects[0].get(), rebuilt.objects[1].get()}));
}

TEST_F(CanvasFixture, DocumentsWithATextPastTheBoundAreRefused) {
    // A 50 MB text once opened and took gigabytes to draw; a label's text is
    // far below the bound, which counts UTF-8 bytes (a cut never matters here).
    struct Case {
        const char* name;
        std::string text;
        bool opens;
    } cases[] = {
        {"at the bound", std::string(ColorRect::kMaxTextBytes - 2, 'x') + "\xC3\xA9", true},
        {"one byte past it", std::string(ColorRect::kMaxTextBytes + 1, 'x'), false},
        {"50 MB", std::string(50u << 20, 'x'), false},
        {"CJK past it, shorter as UTF-16", {}, false},
    };
    // Each character takes three bytes in UTF-8 but one unit in UTF-16, so a bound that counted
    // units would see 21,846 and let this text through.
    for (int i = 0; i < 21846; ++i) cases[3].text += "\xE4\xB8\xAD";  // 65,538 bytes
    auto o = addRow(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o[1]->setContents(AttributedText(c.text));
        std::optional<PlistData> data = drawDocumentDataForGraphics(view->document(), view->getRects());
        ASSERT_TRUE(data);
        std::string reason;
        // One text past the bound refuses the whole document, although the other box is fine, and
        // the reason carries the message. The same object read alone just comes back as null.
        std::optional<DrawDocument> document = drawDocumentFromData(*view, *data, &reason);
        EXPECT_EQ(document.has_value(), c.opens) << reason;
        if (document) {
            ASSERT_EQ(document->graphics.objects.size(), 2u);
            EXPECT_EQ(document->graphics.objects[1]->textStorage().string(), c.text);
        } else {
            EXPECT_EQ(reason, ColorRect::kTextTooLongMessage);
        }
        // The object alone (as the clipboard reads it) is left out.
        EXPECT_EQ(ColorRect::graphicWithPropertyListRepresentation(o[1]->propertyListRepresentation(), view.get()) != nullptr,
                  c.opens);
    }
}

TEST(DocumentDictionary, DataThatIsNoDictionaryOrTooLargeIsRefused) {
    const std::string array = PropertyList::makeArray({PropertyList(1)}).toXml().value();
    const std::string dict = PropertyList::makeDictionary({{"ObjectsList", PropertyList::makeArray()}}).toXml().value();
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    EXPECT_FALSE(drawDocumentDictionaryFromData(bytes("not a property list")));
    EXPECT_FALSE(drawDocumentDictionaryFromData(bytes(array)));
    EXPECT_TRUE(drawDocumentDictionaryFromData(bytes(dict)));
    // The second argument is the largest size accepted. These are the bytes the line above
    // accepts, so one byte less of room is the sole cause of the refusal.
    EXPECT_FALSE(drawDocumentDictionaryFromData(bytes(dict), dict.size() - 1));
}

}  // namespace
