/*
 * Drives a canvas view with keys, clipboard commands and drops, and checks what each one leaves
 * behind. The usual path is to add objects, select some, issue one command, call endEvent() and
 * then read the document, the selection, the undo step's name and the changed mark. The fixture's
 * fakes share the test's state: `clipboard` holds what a copy wrote and feeds the next paste,
 * while `pointerHost` and `panels` count beeps, cursors, focus requests and refreshes. Undo is
 * checked as closely as the command, so a test must start from known undo history and clear what
 * its own setup recorded.
 */
#include "PointerFixture.h"

#include "barcode/ColorBarcode.h"
#include "barcodeengine/BarcodeTypes.h"
#include "document/DocumentDictionary.h"
#include "localisation/Language.h"
#include "objects/Group.h"
#include "objects/specImage.h"

#include <fstream>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

using Order = std::vector<ColorRect*>;

// Gives the first item of that type, or null when the clipboard holds none. The pointer leads into
// `clipboard.items`, so it is good only until that list is replaced or cleared.
const ClipboardItem* itemOf(const FakeClipboard& clipboard, std::string_view type) {
    for (const ClipboardItem& i : clipboard.items)
        if (i.mime == type) return &i;
    return nullptr;
}

// --- keys --------------------------------------------------------------------------------

TEST(KeyCommands, KeysMapToCommandsOnlyWithoutCtrlOrAlt) {
    struct Case {
        CanvasKey key;
        unsigned modifiers;
        std::optional<KeyCommand> command;
    };
    // Shift picks the variant that steps ten points instead of one for the arrows, yet Delete with
    // Shift is still a plain forward delete. With Ctrl or Alt held the lookup must give no
    // command, even for a key that has one without them.
    const Case cases[] = {
        {CanvasKey::Left, ModifierNone, KeyCommand::MoveLeft},
        {CanvasKey::Down, ModifierNone, KeyCommand::MoveDown},
        {CanvasKey::Up, ModifierShift, KeyCommand::MoveUpAndModifySelection},
        {CanvasKey::Right, ModifierShift, KeyCommand::MoveRightAndModifySelection},
        {CanvasKey::BackSpace, ModifierNone, KeyCommand::DeleteBackward},
        {CanvasKey::Delete, ModifierShift, KeyCommand::DeleteForward},
        {CanvasKey::Left, ModifierCtrl, std::nullopt},
        {CanvasKey::Delete, ModifierAlt, std::nullopt},
    };
    // The key's number is printed on failure because all cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(keyCommandForKey(c.key, c.modifiers), c.command) << int(c.key);
}

// Runs all eight nudges on a single object, undoing each before the next, so that every case
// starts again from (100, 50). The second half covers two selections that must refuse the
// commands: one with a locked object and one under text editing.
TEST_F(PointerFixture, NudgesMoveTheSelectionAndUndoMovesItBack) {
    auto o = add({100, 50, 40, 40});
    selectOnly({o});
    struct Case {
        KeyCommand command;
        double dx, dy;
    };
    // Y grows downwards, so up is negative. The plain commands move by 1 and the ModifySelection
    // ones by 10: MoveLeftAndModifySelection takes the frame from x = 100 to x = 90 and leaves y
    // at 50.
    const Case cases[] = {
        {KeyCommand::MoveLeft, -1, 0},
        {KeyCommand::MoveRight, 1, 0},
        {KeyCommand::MoveUp, 0, -1},
        {KeyCommand::MoveDown, 0, 1},
        {KeyCommand::MoveLeftAndModifySelection, -10, 0},
        {KeyCommand::MoveRightAndModifySelection, 10, 0},
        {KeyCommand::MoveUpAndModifySelection, 0, -10},
        {KeyCommand::MoveDownAndModifySelection, 0, 10},
    };
    for (const Case& c : cases) {
        view->keyCommand(c.command);
        // The event is ended before the undo name is read and before undo() is called, as the
        // other tests here do.
        endEvent();
        EXPECT_EQ(o->frameBounds(), (RectF{100 + c.dx, 50 + c.dy, 40, 40})) << int(c.command);
        EXPECT_EQ(undo.undoActionName(), localizedText("Move Object"));
        view->undo();
        EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 40, 40})) << int(c.command);
    }
    // Undoing a move does not take the changed mark back: the object stands where it began and the
    // document still counts as changed.
    EXPECT_TRUE(view->isChanged());

    // A locked object holds the selection: no move, no step.
    undo.removeAllActions();
    // `o` is free to move by itself; a single locked object among the selected ones is enough to
    // hold both still.
    auto locked = add({10, 10, 20, 20});
    locked->setLocked(true);
    selectOnly({o, locked});
    view->keyCommand(KeyCommand::MoveRight);
    endEvent();
    EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 40, 40}));
    EXPECT_FALSE(undo.canUndo());
    // The mark was set further up, so the setup since then must have left it cleared; a refused
    // nudge may not set it again.
    EXPECT_FALSE(view->isChanged());

    // Keys typed into a text box are its own.
    selectOnly({o});
    // From here the object is under text editing, and both a move and a delete have to pass it by.
    o->setEditable(true);
    view->keyCommand(KeyCommand::MoveRight);
    view->keyCommand(KeyCommand::DeleteBackward);
    EXPECT_EQ(o->frameBounds(), (RectF{100, 50, 40, 40}));
    // The two are `o` and `locked`; the backward delete removed neither.
    EXPECT_EQ(view->getRects().size(), 2u);
}

// A group keeps a box of its own beside its members' frames, so a nudge, its undo and its redo
// must each shift both. One selected member is enough to move the whole group.
TEST_F(PointerFixture, NudgedGroupTakesItsBoxAlongBothWays) {
    auto o = addRow(2);
    GroupPtr g = view->group_({o[0], o[1]}, true);
    selectOnly({o[0]});
    // Kept as a value before the move, because `g->bounds()` changes with each step below.
    const RectF box = g->bounds();
    view->keyCommand(KeyCommand::MoveDownAndModifySelection);
    endEvent();
    EXPECT_EQ(g->bounds(), box.offsetBy(0, 10));
    // This member was not passed to selectOnly, yet it moves from y = 10 to y = 20 with the other.
    EXPECT_EQ(o[1]->frameBounds(), (RectF{40, 20, 20, 20}));
    view->undo();
    EXPECT_EQ(g->bounds(), box);
    EXPECT_EQ(o[1]->frameBounds(), (RectF{40, 10, 20, 20}));
    view->redo();
    EXPECT_EQ(g->bounds(), box.offsetBy(0, 10));
    EXPECT_EQ(o[0]->frameBounds(), (RectF{10, 20, 20, 20}));
}

// Deletes a selection made of one group member and one free object. The unselected member goes
// too, so the label ends up empty, and a single undo has to restore objects, order, group and
// selection.
TEST_F(PointerFixture, DeletingAMemberRemovesItsGroupAndUndoBringsAllBack) {
    auto o = addRow(3);
    GroupPtr g = view->group_({o[0], o[1]}, true);
    selectOnly({o[1], o[2]});
    view->keyCommand(KeyCommand::DeleteForward);
    endEvent();
    EXPECT_TRUE(view->getRects().empty());
    EXPECT_TRUE(view->getGroups().empty());
    // The test still owns the removed object, which shows that its link to the group was cut and
    // not just the view's list emptied.
    EXPECT_EQ(o[0]->getGroup(), nullptr);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(undo.undoActionName(), localizedText("Remove Object"));
    EXPECT_TRUE(view->isChanged());

    view->undo();
    // Comparing raw pointers proves that the very same objects return, in their old order, and not
    // rebuilt copies. The group is compared the same way below.
    EXPECT_EQ(order(), (Order{o[0].get(), o[1].get(), o[2].get()}));
    ASSERT_EQ(view->getGroups().size(), 1u);
    EXPECT_EQ(o[0]->getGroup(), g.get());
    EXPECT_EQ(o[1]->getGroup(), g.get());
    // Three although selectOnly was given two: the group's other member, o[0], belongs to the
    // selection as well.
    EXPECT_EQ(selection().size(), 3u);
    EXPECT_EQ(view->selectedGroup(), g);

    // Other tools delete nothing, but the panels and guides still follow.
    useTool(ToolText);
    // Cleared so that the two refreshes counted below come from this one command.
    panels.counts.clear();
    view->keyCommand(KeyCommand::DeleteBackward);
    EXPECT_EQ(view->getRects().size(), 3u);
    EXPECT_EQ(panels.counts["refresh"], 2);
}

// The fill is addressed while Alt is held with one object selected. The cursor shows the mode, so
// it must turn to the open hand and back to the arrow along with the flag.
TEST_F(PointerFixture, AltMakesColourCommandsAddressTheFill) {
    auto o = addRow(2);
    selectOnly({o[0]});
    view->flagsChanged(ModifierAlt);
    EXPECT_TRUE(view->colorTargetIsFill());
    EXPECT_EQ(pointerHost.cursors.back().kind, CanvasCursor::Kind::OpenHand);
    view->flagsChanged(ModifierNone);
    EXPECT_FALSE(view->colorTargetIsFill());
    EXPECT_EQ(pointerHost.cursors.back().kind, CanvasCursor::Kind::Arrow);
    selectOnly({o[0], o[1]});  // only with one object selected
    view->flagsChanged(ModifierAlt);
    EXPECT_FALSE(view->colorTargetIsFill());
}

// --- clipboard --------------------------------------------------------------------------------

TEST_F(PointerFixture, CopyWritesTheObjectsBackToFrontAndAPictureOfTheFirstSelected) {
    // Two sizes are needed here: the picture's page size later tells which of the objects was
    // drawn.
    auto a = add({10, 10, 20, 20});
    auto b = add({40, 10, 30, 15});
    // Selected front object first. The object list must still come out in document order, a then
    // b, while the picture follows the selection order and shows b.
    selectOnly({b, a});
    view->copy();
    // The order of the items matters too: the native data comes first and the PDF second.
    ASSERT_EQ(clipboard.items.size(), 2u);
    EXPECT_EQ(clipboard.items[0].mime, kStripwiseGraphicType);
    EXPECT_EQ(clipboard.items[1].mime, kPDFType);

    std::optional<PropertyList> d = drawDocumentDictionaryFromData(clipboard.items[0].bytes);
    ASSERT_TRUE(d);
    // Reads the copied bytes back into objects, which tests the written data itself instead of its
    // raw form.
    RebuiltGraphics copied = graphicsFromDrawDocumentDictionary(*view, *d);
    ASSERT_EQ(copied.objects.size(), 2u);
    EXPECT_EQ(copied.objects[0]->frameBounds(), a->frameBounds());
    EXPECT_EQ(copied.objects[1]->frameBounds(), b->frameBounds());
    // Neither the copy nor the rebuilding above may record an undo step.
    EXPECT_FALSE(undo.canUndo());
    // Drawing the picture must leave the object in screen mode; otherwise it would go on drawing
    // for output on the canvas.
    EXPECT_EQ(b->exportMode(), OutputScreen);

    const std::vector<std::uint8_t>& pdf = clipboard.items[1].bytes;
    // The library reads from the caller's buffer without copying it, so `clipboard.items` must
    // stay untouched while `doc` lives. The raw pointer it returns belongs to the caller and is
    // null when the data cannot be read.
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(reinterpret_cast<const char*>(pdf.data()), int(pdf.size())));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages(), 1);
    // Also owned by the caller. Declared after `doc`, the page is destroyed before its document.
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    // The page is as large as b, 30 × 15 points, and not a's 20 × 20. The small tolerance allows
    // for numbers rounded in the PDF.
    EXPECT_NEAR(page->page_rect().width(), 30, 0.01);
    EXPECT_NEAR(page->page_rect().height(), 15, 0.01);
}

// The label holds two groups and a free object between them. Copying through one member must bring
// its partner and their group along, and leave the second group and the free object out.
TEST_F(PointerFixture, CopyOfAGroupMemberCarriesBothMembersAndTheirGroupOnly) {
    auto o = addRow(5);
    view->group_({o[0], o[1]}, true);
    view->group_({o[3], o[4]}, true);
    selectOnly({o[1]});
    view->copy();
    const ClipboardItem* item = itemOf(clipboard, kStripwiseGraphicType);
    ASSERT_TRUE(item);
    std::optional<PropertyList> d = drawDocumentDictionaryFromData(item->bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getArray("ObjectsList")->size(), 2u);
    ASSERT_EQ(d->getArray("GroupsList")->size(), 1u);
    // The group stores its members as indexes in a text list, here both of the copied objects.
    EXPECT_EQ(d->getArray("GroupsList")->front().getString("GroupContents"), "0,1");
}

// Pastes twice and then duplicates, to fix where new objects land. A paste goes to index 0, below
// what is there, and keeps the frame; a duplicate goes to the end of the list, shifted.
TEST_F(PointerFixture, PasteGoesToTheBackDuplicateToTheFrontOffset) {
    auto a = add({10, 10, 20, 20});
    auto front = add({100, 10, 20, 20});
    selectOnly({a});
    view->copy();
    view->paste();
    endEvent();
    view->paste();
    endEvent();
    ASSERT_EQ(view->getRects().size(), 4u);
    // The later paste lies lowest, so the order is now second paste, first paste, a, front.
    const GraphicPtr second = view->getRects()[0];
    const GraphicPtr first = view->getRects()[1];
    EXPECT_EQ(view->getRects()[2], a);
    EXPECT_EQ(first->frameBounds(), a->frameBounds());
    EXPECT_EQ(second->frameBounds(), a->frameBounds());
    // The newest paste replaces the previous selection, and the duplicate below therefore starts
    // from it.
    EXPECT_EQ(selection(), (Order{second.get()}));
    EXPECT_EQ(undo.undoActionName(), localizedText("Paste"));
    EXPECT_TRUE(view->isChanged());

    view->duplicate();
    endEvent();
    ASSERT_EQ(view->getRects().size(), 5u);
    const GraphicPtr copy = view->getRects().back();
    // The source frame (10, 10) moved by 5 on both axes.
    EXPECT_EQ(copy->frameBounds(), (RectF{15, 15, 20, 20}));
    EXPECT_EQ(selection(), (Order{copy.get()}));
    EXPECT_EQ(undo.undoActionName(), localizedText("Duplicate"));

    view->undo();
    EXPECT_EQ(view->getRects().size(), 4u);
    // Undoing the duplicate also gives the selection back to the object it was made from.
    EXPECT_EQ(selection(), (Order{second.get()}));
}

// A pasted or duplicated group adds a group as well as objects, and one undo has to remove both.
// Otherwise an empty group would stay in the view's list.
TEST_F(PointerFixture, PastedAndDuplicatedGroupsGoAwayWithTheirMembersOnUndo) {
    auto o = addRow(2);
    GroupPtr g = view->group_({o[0], o[1]}, true);
    selectOnly({o[0]});
    view->copy();
    view->paste();
    endEvent();
    ASSERT_EQ(view->getGroups().size(), 2u);
    // New groups are appended, so the last one is the pasted one.
    const GroupPtr pasted = view->getGroups().back();
    EXPECT_EQ(view->selectedGroup(), pasted);
    // The pasted members take the two lowest places in the list, in the order they had in the
    // source group.
    EXPECT_EQ(pasted->getObjects(), (std::vector<ColorRect*>{view->getRects()[0].get(), view->getRects()[1].get()}));
    view->undo();
    EXPECT_EQ(view->getGroups().size(), 1u);
    EXPECT_EQ(view->getRects().size(), 2u);
    // With the paste undone the original group is selected again, which is what duplicate() acts
    // on next.
    EXPECT_EQ(view->selectedGroup(), g);

    const RectF box = g->bounds();
    view->duplicate();
    endEvent();
    ASSERT_EQ(view->getGroups().size(), 2u);
    // The group's own box is shifted by the same 5 points as the duplicated members.
    EXPECT_EQ(view->getGroups().back()->bounds(), box.offsetBy(5, 5));
    view->undo();
    EXPECT_EQ(view->getGroups().size(), 1u);
    EXPECT_EQ(view->getRects().size(), 2u);
}

// Cut is a copy followed by a removal, and just the removal depends on the tool. With the
// rectangle tool the data is written but the object stays and no step is recorded.
TEST_F(PointerFixture, CutRemovesOnlyWithTheSelectTool) {
    auto a = add({10, 10, 20, 20});
    selectOnly({a});
    useTool(ToolRectangle);  // clears the selection
    selectOnly({a});
    view->cut();
    endEvent();
    EXPECT_TRUE(itemOf(clipboard, kStripwiseGraphicType));
    EXPECT_EQ(view->getRects().size(), 1u);
    EXPECT_FALSE(undo.canUndo());

    useTool(ToolSelect);
    selectOnly({a});
    // Emptied so that the item found below must come from the second cut.
    clipboard.items.clear();
    view->cut();
    endEvent();
    EXPECT_TRUE(itemOf(clipboard, kStripwiseGraphicType));
    EXPECT_TRUE(view->getRects().empty());
    EXPECT_EQ(undo.undoActionName(), localizedText("Cut"));
}

TEST_F(PointerFixture, ClipboardDataIsCheckedBeforeUse) {
    auto a = add({10, 10, 20, 20});
    // Puts one native item with the given bytes on the clipboard, then pastes and ends the event.
    // The bytes may be anything, since they bypass the code that writes a proper copy.
    auto offer = [&](std::vector<std::uint8_t> bytes) {
        clipboard.items = {{std::string(kStripwiseGraphicType), std::move(bytes)}};
        view->paste();
        endEvent();
    };
    // Cut off in the middle of the object list, so it is not a complete property list.
    const std::string garbage = "<plist><dict><key>ObjectsList</key><array><dict>";
    offer(std::vector<std::uint8_t>(garbage.begin(), garbage.end()));
    // Over the size bound, whatever it holds.
    std::vector<std::uint8_t> huge(RectsView::kMaxClipboardBytes + 1, ' ');
    offer(std::move(huge));
    // Well-formed data whose single entry names a class that is not a canvas object, so there is
    // nothing to paste from it.
    const std::string noObjects =
        PropertyList::makeDictionary({{"ObjectsList", PropertyList::makeArray({PropertyList::makeDictionary(
                                                            {{"Class", "NSView"}})})}})
            .toXml()
            .value();
    offer(std::vector<std::uint8_t>(noObjects.begin(), noObjects.end()));
    // Never a part of the objects: more than a file may hold pastes none, and
    // so does a paste that would take the document past it (with `a`, one too
    // many), with a beep.
    PropertyList many = drawDocumentDictionaryForGraphics(view->document(), {a});
    // A reference into `many`: resizing the list changes what serialize() writes in the loop.
    PlistArray& list = many.dictionary()["ObjectsList"].array();
    // The first count is too large by itself. The second is just allowed in a file, but together
    // with `a` in the document it comes to one more than the limit.
    for (std::size_t count : {kMaxDocumentObjects + 1, kMaxDocumentObjects}) {
        list.resize(count, list.front());
        offer(many.serialize(PlistFormat::Binary).value());
    }
    // Five offers were refused and a single beep was heard, so most kinds of bad data are turned
    // down silently.
    EXPECT_EQ(pointerHost.beeps, 1);
    EXPECT_EQ(view->getRects().size(), 1u);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(view->isChanged());

    // An answer that arrives in the middle of a drag is dropped.
    selectOnly({a});
    // Replaces the oversized list with good data, which leaves the drag as the one reason for the
    // next paste to fail.
    view->copy();
    // The fake now holds its answer until answerPending(), so the press can fall between the
    // request and the answer.
    clipboard.answerLater = true;
    view->paste();
    press({20, 20});
    clipboard.answerPending();
    release({20, 20});
    EXPECT_EQ(view->getRects().size(), 1u);
    // The same data with no drag in progress is accepted, so the dropped answer does not block
    // later pastes.
    view->paste();
    clipboard.answerPending();
    endEvent();
    EXPECT_EQ(view->getRects().size(), 2u);
}

// --- drops ---------------------------------------------------------------------------------

TEST_F(PointerFixture, DroppedImagesLandNearTheDropPoint) {
    // A visible area of 500 × 500 around a label 284 points wide and high. The label sits in the
    // middle, so the bounds begin at (284 - 500) / 2 = -108 and end at 392.
    pointerHost.clip = {0, 0, 500, 500};
    setLabel(284.0f / 72, 284.0f / 72);
    const RectF b = view->bounds();
    // Checked with ASSERT because the expected origins below make sense for these bounds alone.
    ASSERT_NEAR(b.x, -108, 0.01);
    ASSERT_NEAR(b.width, 500, 0.01);
    const std::string image = writeTestImage("stripwise-drop.png");
    struct Case {
        PointF drop;
        PointF origin;  // of the 200 × 200 box, inside the 4-point margin
    };
    // In these cases the box starts 40 points left of and above the drop, held between -30 and 152
    // on both axes. For {100, 300} that gives x = 60, while y would be 260 and stops at 152; for
    // {5, 5} both would be -35 and stop at -30.
    const Case cases[] = {{{5, 5}, {-30, -30}}, {{400, 50}, {152, 10}}, {{100, 300}, {60, 152}}};
    for (const Case& c : cases) {
        view->dropFiles({image}, c.drop);
        endEvent();
        const GraphicPtr made = view->getRects().back();
        // The frame lies 4 points outside the image box on each side: an origin of -30 gives -34,
        // and a width of 200 gives 208.
        EXPECT_NEAR(made->frameBounds().x, c.origin.x - 4, 0.01) << c.drop.x;
        EXPECT_NEAR(made->frameBounds().y, c.origin.y - 4, 0.01) << c.drop.x;
        EXPECT_NEAR(made->frameBounds().width, 208, 0.01);
        EXPECT_TRUE(made->hasValidImage());
        EXPECT_TRUE(made->fixRatio());
        EXPECT_EQ(selection(), (Order{made.get()}));
        EXPECT_EQ(undo.undoActionName(), localizedText("Add Image"));
    }
    EXPECT_EQ(view->getRects().size(), 3u);
    // One focus request for each of the three drops.
    EXPECT_EQ(pointerHost.focused, 3);
    // Every drop is a step of its own, so one undo takes back just the last image.
    view->undo();
    EXPECT_EQ(view->getRects().size(), 2u);
}

TEST_F(PointerFixture, DropsThatCannotBeUsedChangeNothing) {
    // An image extension in any case counts; a file the loader cannot read
    // beeps and leaves no step; other files wait for the documents' open.
    const std::filesystem::path folder(::testing::TempDir());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is dropped.
    std::ofstream(folder / "stripwise-not-an-image.PNG") << "plain text";
    std::ofstream(folder / "stripwise-notes.txt") << "plain text";
    view->dropFiles({(folder / "stripwise-not-an-image.PNG").string()}, {20, 20});
    endEvent();
    EXPECT_EQ(pointerHost.beeps, 1);
    view->dropFiles({(folder / "stripwise-notes.txt").string()}, {20, 20});
    view->dropFiles({}, {20, 20});
    endEvent();
    EXPECT_TRUE(view->getRects().empty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(view->isChanged());

    // A real image under an upper-case extension, to show that the refusal above came from the
    // content and not from the name.
    const std::string upper = writeTestImage("stripwise-upper.PNG");
    view->dropFiles({upper}, {20, 20});
    EXPECT_EQ(view->getRects().size(), 1u);
}

// With exactly one QR code selected, a dropped image becomes part of that code and no object is
// added. A second selected object is enough to return to the ordinary drop.
TEST_F(PointerFixture, DroppedImageGoesToTheOneSelectedQRCode) {
    auto qr = std::make_shared<ColorBarcode>();
    qr->setBarType(kQRCode);
    view->insertGraphic(qr, 0);
    auto other = add({200, 10, 20, 20});
    selectOnly({qr});
    const std::string image = writeTestImage("stripwise-qr-overlay.png");
    view->dropFiles({image}, {20, 20});
    endEvent();
    EXPECT_TRUE(qr->image());
    // Still the code and `other`: the image did not become an object.
    EXPECT_EQ(view->getRects().size(), 2u);
    EXPECT_EQ(undo.undoActionName(), localizedText("Change Image"));

    // Two objects selected: a new image object instead.
    selectOnly({qr, other});
    view->dropFiles({image}, {20, 20});
    EXPECT_EQ(view->getRects().size(), 3u);
}

TEST_F(PointerFixture, DroppedColourFillsTheObjectUnderIt) {
    auto o = add({10, 10, 40, 40});
    o->setDrawsFill(false);
    // Forgets the setup's steps, so that canUndo() below speaks for the drop alone.
    undo.removeAllActions();
    const Colour red = Colour::calibratedRGB(1, 0, 0);
    // Outside the object, which covers 10 to 50 on both axes; a colour dropped there must leave no
    // step.
    view->dropColour(red, {200, 100});
    endEvent();
    EXPECT_FALSE(undo.canUndo());
    view->dropColour(red, {30, 30});
    endEvent();
    // The fill was switched off, so the drop has to turn it on as well as set the colour, and the
    // undo must switch it off again.
    EXPECT_TRUE(o->drawsFill());
    EXPECT_EQ(o->fillColor(), red);
    EXPECT_TRUE(view->isChanged());
    view->undo();
    EXPECT_FALSE(o->drawsFill());
}

// The image is 50 × 100, twice as high as wide. The frame keeps its width of 100, so its height
// becomes 100 × 100 / 50 = 200.
TEST_F(PointerFixture, NewImageForTheSelectionKeepsTheWidthAndTakesTheProportions) {
    auto o = add({10, 10, 100, 50});
    selectOnly({o});
    const std::string tall = writeTestImage("stripwise-tall.png", 50, 100);
    view->setupNewNSImagePath(tall);
    endEvent();
    EXPECT_TRUE(o->hasValidImage());
    EXPECT_EQ(o->frameBounds(), (RectF{10, 10, 100, 200}));
    // The new image and the new height form one step, so the single undo below restores both.
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), localizedText("Change Image"));
    view->undo();
    EXPECT_FALSE(o->hasValidImage());
    EXPECT_EQ(o->frameBounds(), (RectF{10, 10, 100, 50}));

    // Nothing selected: a new image object ("Add Image").
    selectOnly({});
    view->setupNewNSImagePath(tall, PointF{50, 50});
    endEvent();
    EXPECT_EQ(view->getRects().size(), 2u);
    EXPECT_EQ(undo.undoActionName(), localizedText("Add Image"));
}

// Undo must put back the same image and the stretched frame, without fitting the frame to the
// image again.
TEST_F(PointerFixture, DeletedImageComesBackAsItWasWithoutRefitting) {
    auto o = add({10, 10, 100, 50});
    o->setImagePath(writeTestImage("stripwise-delete.png"));
    // Stretched on purpose after the image was set: had undo refitted the frame, 300 × 40 would
    // not survive.
    o->setFrameBounds({10, 10, 300, 40});
    selectOnly({o});
    // Holding the pointer lets the test tell the original image from one loaded again from its
    // path.
    const std::shared_ptr<specImage> before = o->image();
    ASSERT_TRUE(before);
    // The object has an image, so the toggle deletes it; it works on this plain object as well as
    // on a QR code.
    view->toggleQRCodeImage();
    endEvent();
    EXPECT_FALSE(o->image());
    EXPECT_EQ(undo.undoActionName(), localizedText("Delete Image"));
    view->undo();
    EXPECT_EQ(o->image(), before);
    EXPECT_EQ(o->frameBounds(), (RectF{10, 10, 300, 40}));
    view->redo();
    EXPECT_FALSE(o->image());
}

}  // namespace
