// Document files: Save and Save As read back equal, hostile files refused
// with nothing changed or costing only their damaged part, an opened document
// replacing the old one whole, the question before New, Open and files handed
// over, New, failed writes, and the custom format a document brings.

#include "FakeDocumentPorts.h"
#include "support/RefusedPictures.h"

#include "barcodeengine/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/FormatListsFakes.h"
#include "labelstock/LabelFormatLists.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "print/SheetLayout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>

namespace {

// The order in which a document with groups writes its keys. GroupsList is left out when the
// canvas has no groups, so this list fits the sample document but not every file.
const std::vector<std::string> kDocumentKeys{"ObjectsList",    "GroupsList",    "TLabel",
                                             "StripwiseDocumentVersion", "Measurements", "PageSizeKey",
                                             "OrientationKey", "SecurityScopedBookmarks"};

// The reader finds the storage format by itself; pass `format` to learn which one the file had.
std::optional<PropertyList> readDictionary(const std::string& path, PlistFormat* format = nullptr) {
    return PropertyList::readFile(path, nullptr, {}, format);
}

// ASSERT_TRUE in a void helper leaves the helper but not the test that called it: the failure is
// recorded and the caller runs on.
void writeBytes(const std::string& path, std::string_view bytes) { ASSERT_TRUE(writeFileAtomically(path, bytes)); }

void writeDictionary(const std::string& path, const PropertyList& d, PlistFormat format = PlistFormat::Xml) {
    ASSERT_TRUE(d.writeFile(path, format));
}

// A second window's canvas, to open what the first one wrote.
struct SecondCanvas {
    // Members are built in the order they are declared, so the undo manager must stand before the
    // view that is constructed with it. The settings come from outside and are shared with the
    // first canvas.
    UndoManager undo;
    RectsView view;
    RecordingDialogs dialogs;
    explicit SecondCanvas(Settings& settings) : view(undo, settings) { view.setDialogPort(&dialogs); }
};

// Drives Save and Save As through the recorded dialogs. A command only opens its panel; nothing is
// written until the test answers it, so each helper issues the command first and gives the answer
// afterwards.
struct DocumentFilesTest : DocumentFixture {
    // Save through the Save panel answered with `path`.
    bool saveTo(const std::string& path) {
        // Stays empty until the completion runs, which keeps "never answered" apart from "answered
        // false": the first fails the expectation below.
        std::optional<bool> saved;
        view->save([&](bool ok) { saved = ok; });
        // A document that has a path is written there without a panel, so there may be nothing to
        // answer. Clear the file path first when `path` is meant to be used.
        if (!documentDialogs.saveAnswers.empty()) documentDialogs.answerSave(SaveDocumentAnswer{path, 1});
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(false);
    }
    // The tag picks the kind of file: 1 is the document, 2 PDF, 3 PostScript and 4 TIFF. Save As
    // always asks, so the answer is given unconditionally.
    void saveAsTo(const std::string& path, int tag) {
        view->saveDocumentAs();
        documentDialogs.answerSave(SaveDocumentAnswer{path, tag});
    }
};

// --- round trips ---------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, SaveAndSaveAsReopenEqualWithTheirKeysInOrder) {
    makeSampleDocument();
    // Taken once, before any save. Both cases compare with it, which also shows that the first
    // save did not alter the document for the second.
    const DocumentState before = state();
    struct Case {
        const char* name;
        int typeTag;  // 0: Save
        PlistFormat format;
        bool changedAfter;
    };
    // The two commands differ on purpose in these expectations: Save writes the binary form and
    // clears the changed mark, Save As writes readable XML and leaves the mark set. Both take over
    // the new path, the window title and the entry among the recent documents.
    const Case cases[] = {
        {"Save", 0, PlistFormat::Binary, false},
        {"Save As", 1, PlistFormat::Xml, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen without an extension, so that finding the file under ".stwd" shows that the
        // extension was added.
        const std::string chosen = folder / (std::string(c.name) == "Save" ? "saved" : "saved as");
        const std::string file = chosen + ".stwd";
        // Without a path Save has to ask where to write, and with the mark set beforehand the
        // check of isChanged() below can tell whether the save cleared it.
        view->setFilePath("");
        view->wasChanged();
        if (c.typeTag == 0)
            EXPECT_TRUE(saveTo(chosen));
        else
            saveAsTo(chosen, c.typeTag);
        EXPECT_TRUE(documentDialogs.alerts.empty());
        EXPECT_EQ(view->isChanged(), c.changedAfter);
        EXPECT_EQ(view->getFilePath(), file);
        EXPECT_EQ(window.titles.back(), file);
        EXPECT_EQ(window.recentDocuments.back(), file);

        PlistFormat format{};
        std::optional<PropertyList> written = readDictionary(file, &format);
        ASSERT_TRUE(written);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(written->asDictionary().keys(), kDocumentKeys);
        EXPECT_EQ(*written, before.dictionary);

        SecondCanvas second(settings);
        // The second canvas starts with a plain label and a changed mark, so the label, the flags
        // and the cleared mark found after the open must come from opening the file.
        second.view.setTLabel(TLabel(), true);
        second.view.wasChanged();
        ASSERT_TRUE(second.view.open(file));
        EXPECT_EQ(drawDocumentDictionaryForGraphics(second.view.document(), second.view.getRects()), before.dictionary);
        EXPECT_EQ(second.view.bookmarks(), view->bookmarks());
        // The paper is stored in single precision.
        EXPECT_FLOAT_EQ(second.view.pageSetup().paperSize().width, view->pageSetup().paperSize().width);
        EXPECT_FLOAT_EQ(second.view.pageSetup().paperSize().height, view->pageSetup().paperSize().height);
        EXPECT_EQ(second.view.pageSetup().orientation(), 1);
        EXPECT_EQ(second.view.getEnableLabelFlags(), view->getEnableLabelFlags());
        EXPECT_EQ(second.view.getGroups().size(), 1u);
        EXPECT_EQ(second.view.getFilePath(), file);
        EXPECT_FALSE(second.view.isChanged());
        EXPECT_FALSE(second.undo.canUndo());
    }
}

TEST_F(DocumentFilesTest, NoGroupsListWithoutGroupsAndGroupSeparatorsSurviveSaveAs) {
    // GS1-128 data holds GS (FNC1) between its element strings: XML 1.0
    // cannot carry it, so the readable form falls back to the binary one.
    auto barcode = addNumberedBarcode({20, 20, 10, 10}, false);
    TBarInfo record = barcode->getBarInfo();
    record.type = kGS1_128;
    // The parenthesis ends the hex escape, so "\x1d(" is the single separator byte followed by the
    // bracket of the next element.
    record.setData("(10)ABC\x1d(21)123");
    barcode->setBarInfo(record);
    undo.removeAllActions();
    // Read back from the barcode, not copied from the literal, since what must survive the file is
    // the data the barcode holds. The assertion after it makes sure the separator is still there;
    // without it the round trip would prove nothing.
    const std::string data = barcode->getBarInfo().data();
    ASSERT_NE(data.find('\x1d'), std::string::npos);

    saveAsTo(folder / "gs", 1);
    EXPECT_TRUE(documentDialogs.alerts.empty());
    std::optional<PropertyList> written = readDictionary(folder / "gs.stwd");
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->contains("GroupsList"));

    SecondCanvas second(settings);
    ASSERT_TRUE(second.view.open(folder / "gs.stwd"));
    ASSERT_EQ(second.view.getRects().size(), 1u);
    auto reopened = std::dynamic_pointer_cast<ColorBarcode>(second.view.getRects().front());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getBarInfo().data(), data);
    EXPECT_EQ(reopened->getBarInfo().type, kGS1_128);
}

// --- hostile files -----------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, HostileFilesAreRefusedOrLoseOnlyTheirDamagedPart) {
    // The document the hostile files are made from: one box on the default format.
    add({30, 30, 40, 20});
    // The cases below each change a copy of this dictionary, so a refusal can be traced to the one
    // entry that was changed and no case affects the next.
    const PropertyList good = drawDocumentDictionaryForGraphics(view->document(), view->getRects());

    auto with = [&good](const char* key, PropertyList value) {
        PropertyList d = good;
        d.set(key, std::move(value));
        return d;
    };
    auto without = [&good](const char* key) {
        PropertyList d = good;
        d.remove(key);
        return d;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto paper = [](double w, double h) { return PropertyList::makeArray({PropertyList(w), PropertyList(h)}); };
    PropertyList unknownInGroup = good;
    {
        // Entries 0 and 1 are the same box and entry 2 is of a class the reader does not know,
        // while the group names all three. After opening, two objects and a group of two must
        // remain: the unknown entry costs itself, not its group.
        PlistArray& objects = unknownInGroup.dictionary()["ObjectsList"].array();
        objects.push_back(objects.front());
        objects.push_back(PropertyList::makeDictionary({{"Class", "NSView"}}));
        unknownInGroup.set("GroupsList", PropertyList::makeArray({PropertyList::makeDictionary(
                                             {{"GroupContents", "0,1,2"}})}));
    }
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    // The box as often as a file may hold objects, and once more.
    auto boxes = [&good](std::size_t count) {
        PropertyList d = good;
        PlistArray& objects = d.dictionary()["ObjectsList"].array();
        // The good document holds one object, so resizing adds count - 1 copies of it.
        objects.resize(count, objects.front());
        return d;
    };
    // Short entries of two bytes each, so it is their number and not their length that passes the
    // limit.
    const std::vector<PlistData> manyBookmarks(kMaxDocumentBookmarks + 1, PlistData{'/', 'a'});
    const std::string tooManyObjects =
        "The document holds more than " + std::to_string(kMaxDocumentObjects) + " objects, more than any label needs.";
    const std::string tooManyBookmarks = "The document names more than " + std::to_string(kMaxDocumentBookmarks) +
                                         " merge data files, more than any label needs.";

    // `check` may be null, and it runs only for a file that opened. A refused file is held against
    // the complete state from before instead.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> write;
        bool opens;
        std::function<void()> check;  // after a successful open
    };
    // The line under "Could not Open Document!" for the files past a limit.
    const std::map<std::string, std::string> why = {{"one object more", tooManyObjects},
                                                    {"one bookmark more than a file may hold", tooManyBookmarks}};
    const PageSetup letter;
    // The loop puts this page setup and the bookmark "old" in place before each open. Finding them
    // again afterwards means the damaged value was passed over and the window's own was kept.
    auto pageSetupStays = [&] { EXPECT_EQ(view->pageSetup(), letter); };
    auto bookmarksStay = [&] { EXPECT_EQ(view->bookmarks(), (std::vector<PlistData>{{'o', 'l', 'd'}})); };
    // Three outcomes are covered. A wrong root, or a wrong kind of value under ObjectsList,
    // GroupsList or TLabel, refuses the file. A damaged page setup, bookmark list or single object
    // costs only that part. A count past a limit refuses the file again, and the two cases at the
    // object limit pin the exact edge.
    const Case cases[] = {
        {"empty file", [](const std::string& p) { writeBytes(p, ""); }, false, nullptr},
        {"a PNG", [&](const std::string& p) { writeBytes(p, png); }, false, nullptr},
        {"no file at all", [](const std::string&) {}, false, nullptr},
        {"root an array", [](const std::string& p) { writeDictionary(p, PropertyList::makeArray({PropertyList(1)})); },
         false, nullptr},
        {"ObjectsList a string", [&](const std::string& p) { writeDictionary(p, with("ObjectsList", PropertyList("x"))); },
         false, nullptr},
        {"GroupsList a dictionary",
         [&](const std::string& p) { writeDictionary(p, with("GroupsList", PropertyList::makeDictionary())); }, false,
         nullptr},
        {"TLabel a string", [&](const std::string& p) { writeDictionary(p, with("TLabel", PropertyList("3612"))); },
         false, nullptr},
        {"TLabel of a number",
         [&](const std::string& p) { writeDictionary(p, with("TLabel", PropertyList::makeArray({PropertyList(7)}))); },
         false, nullptr},
        {"PageSizeKey [612]",
         [&](const std::string& p) { writeDictionary(p, with("PageSizeKey", PropertyList::makeArray({PropertyList(612)}))); },
         true, pageSetupStays},
        {"PageSizeKey NaN",
         [&](const std::string& p) { writeDictionary(p, with("PageSizeKey", paper(nan, 792)), PlistFormat::Binary); },
         true, pageSetupStays},
        {"PageSizeKey 1e9", [&](const std::string& p) { writeDictionary(p, with("PageSizeKey", paper(612, 1e9))); },
         true, pageSetupStays},
        {"PageSizeKey of texts",
         [&](const std::string& p) {
             // Numbers written as texts are not converted: "612" and "792" would make a valid
             // paper, yet the entry is ignored.
             writeDictionary(p, with("PageSizeKey", PropertyList::makeArray({PropertyList("612"), PropertyList("792")})));
         },
         true, pageSetupStays},
        {"orientation 7", [&](const std::string& p) { writeDictionary(p, with("OrientationKey", PropertyList(7))); },
         true, pageSetupStays},
        {"PageSizeKey alone",
         [&](const std::string& p) {
             // 300 × 400 is a usable paper, but without its orientation it is not taken over. The
             // two keys count as a pair, so a half-described page never mixes with the window's
             // own setup.
             PropertyList d = without("OrientationKey");
             d.set("PageSizeKey", paper(300, 400));
             writeDictionary(p, d);
         },
         true, pageSetupStays},
        {"bookmarks no archive",
         [&](const std::string& p) {
             writeDictionary(p, with("SecurityScopedBookmarks", PropertyList::makeData(std::string_view("junk"))));
         },
         true, bookmarksStay},
        {"bookmarks a list of texts",
         [&](const std::string& p) {
             // A well-formed archive, but of strings where data is expected. It shows that the
             // type of the elements is checked and not only that the archive can be read.
             writeDictionary(p, with("SecurityScopedBookmarks",
                                     PropertyList::makeData(archivedData(std::vector<std::string>{"/a"}))));
         },
         true, bookmarksStay},
        {"bookmark longer than a path",
         [&](const std::string& p) {
             // The archive and its element are of the right type here; the 5,000 bytes of the one
             // entry are what makes it fail.
             writeDictionary(p, with("SecurityScopedBookmarks",
                                     PropertyList::makeData(archivedBookmarks({PlistData(5000, 'a')}))));
         },
         true, bookmarksStay},
        {"bookmarks a string",
         [&](const std::string& p) { writeDictionary(p, with("SecurityScopedBookmarks", PropertyList("/a"))); }, true,
         bookmarksStay},
        {"unknown class in a group", [&](const std::string& p) { writeDictionary(p, unknownInGroup); }, true,
         [&] {
             ASSERT_EQ(view->getRects().size(), 2u);
             ASSERT_EQ(view->getGroups().size(), 1u);
             EXPECT_EQ(view->getGroups().front()->getObjects().size(), 2u);
         }},
        // Never a part of a document: past a limit the whole file is refused.
        {"as many objects as a file may hold",
         [&](const std::string& p) { writeDictionary(p, boxes(kMaxDocumentObjects), PlistFormat::Binary); }, true,
         [&] { EXPECT_EQ(view->getRects().size(), kMaxDocumentObjects); }},
        {"one object more",
         [&](const std::string& p) { writeDictionary(p, boxes(kMaxDocumentObjects + 1), PlistFormat::Binary); }, false,
         nullptr},
        {"one bookmark more than a file may hold",
         [&](const std::string& p) {
             writeDictionary(p, with("SecurityScopedBookmarks", PropertyList::makeData(archivedBookmarks(manyBookmarks))),
                             PlistFormat::Binary);
         },
         false, nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state the file meets: an object, a group, flags, a path, a mark,
        // bookmarks, a page setup and a step to undo.
        view->emptyNewDoc();
        setLabel(3, 1);
        // A flag that differs from the default, so that a refused open that reset the flags would
        // show in the comparison of states.
        view->getEnableLabelFlags()[0] = 1;
        auto a = add({1, 1, 5, 5});
        auto b = add({10, 1, 5, 5});
        view->group_({a, b}, true);
        view->setFilePath("/old/document.stwd");
        view->bookmarks() = {{'o', 'l', 'd'}};
        view->setPageSetup(letter);
        view->wasChanged();
        // Selecting one member selects its whole group, which is why two selected objects are
        // expected after a refusal.
        view->selectRect(a);
        endEvent();
        const DocumentState before = state();
        // Without a step to lose, neither the comparison after a refusal nor canUndo() after a
        // successful open would prove anything.
        ASSERT_GT(before.undoSteps, 0u);
        documentDialogs.alerts.clear();

        // Each case has a file of its own. "no file at all" writes nothing, so its path leads
        // nowhere.
        const std::string path = folder / (std::string(c.name) + ".stwd");
        c.write(path);
        EXPECT_EQ(view->open(path), c.opens);
        if (!c.opens) {
            // A refusal must come before anything is replaced. The state covers the document,
            // while the group and the selection are checked separately.
            EXPECT_EQ(state(), before);
            EXPECT_EQ(view->getGroups().size(), 1u);
            EXPECT_EQ(view->selectedObjects().size(), 2u);
            const auto line = why.find(c.name);
            // Only files past a limit get a second line with the reason; the others end after the
            // headline. The whole alert list is compared, so a second alert fails too.
            const std::string message = "Could not Open Document!" + (line == why.end() ? "" : "\n" + line->second);
            EXPECT_EQ(documentDialogs.alerts,
                      (std::vector<std::pair<std::string, std::string>>{{"Open Document:", message}}));
            continue;
        }
        EXPECT_TRUE(documentDialogs.alerts.empty());
        EXPECT_FALSE(view->isChanged());
        EXPECT_FALSE(undo.canUndo());
        EXPECT_EQ(view->getFilePath(), path);
        if (c.check) c.check();
    }
}

// --- pictures the reader refuses -------------------------------------------------------------------------

TEST_F(DocumentFilesTest, RefusedPicturesAreNamedOnceAndEveryCopyWritesThemBackUnchanged) {
    // A box, an oval and a barcode, each holding one refused picture, and a
    // box with none; in inches. The oval lies on the left edge: a position of
    // 0 is named as any other.
    const std::vector<RefusedPicture> pictures = refusedPictures();
    // The number is relied on below: picture i goes to object i, the box, the oval and the
    // barcode, and the last box stays without one.
    ASSERT_EQ(pictures.size(), 3u);
    add({72, 36, 40, 20});
    view->insertGraphic(std::make_shared<ColorOval>(RectF{0, 72, 40, 20}), 1);
    addNumberedBarcode({216, 18, 10, 10}, false);
    add({10, 10, 20, 20});
    view->clearSelection();
    // The alert gives positions in the document's unit. With 72 points to the inch, the box at
    // (72, 36) is reported at 1.00 inch, 0.50 inch.
    view->setMeasure(MeasurementUnit(UnitKind::Inches).measure());
    PropertyList document = drawDocumentDictionaryForGraphics(view->document(), view->getRects());
    PlistArray& objects = document.dictionary()["ObjectsList"].array();
    // Set in the property list and not through the objects, so the file holds exactly these bytes.
    for (std::size_t i = 0; i < pictures.size(); ++i) objects[i].set("Image", imageValueHolding(pictures[i].bytes));
    const std::string file = folder / "pictures.stwd";
    writeDictionary(file, document, PlistFormat::Binary);

    // Opened, with one alert naming each object, where it lies and why.
    ASSERT_TRUE(view->open(file));
    ASSERT_EQ(view->getRects().size(), 4u);
    // The barcode's place is taken from its frame after the open and formatted as the alert does
    // it, so the expectation holds wherever the barcode ends up lying.
    const auto& barcodeFrame = view->getRects()[2]->frameBounds();
    char barcodePlace[64];
    std::snprintf(barcodePlace, sizeof barcodePlace, "%.2f inch, %.2f inch", barcodeFrame.x / 72, barcodeFrame.y / 72);
    EXPECT_EQ(documentDialogs.alerts,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Some pictures of the document cannot be shown:",
                   "Rect Object at 1.00 inch, 0.50 inch: the picture is too large to be read\n"
                   "Oval Object at 0.00 inch, 1.00 inch: the picture is damaged\n"
                   "Barcode Object at " + std::string(barcodePlace) +
                       ": the picture is in a format that cannot be read\n"
                       "The objects keep these pictures: saving writes them back unchanged."}}));
    EXPECT_FALSE(view->isChanged());

    // Each way out of the document carries the pictures' bytes as the file held them.
    auto imagesOf = [](const PropertyList& d) {
        // One entry for each object, empty where there is no picture. Comparing the lists thus
        // catches a lost picture, a changed one and one that moved to another object.
        std::vector<std::optional<PropertyList>> images;
        for (const PropertyList& o : *d.getArray("ObjectsList"))
            images.push_back(o.get("Image") ? std::optional<PropertyList>(*o.get("Image")) : std::nullopt);
        return images;
    };
    std::vector<std::optional<PropertyList>> expected;
    for (const RefusedPicture& p : pictures) expected.push_back(imageValueHolding(p.bytes));
    expected.push_back(std::nullopt);

    const std::string saved = folder / "saved";
    view->setFilePath("");  // Save asks where, as for an untitled document
    ASSERT_TRUE(saveTo(saved));
    const std::string savedAs = folder / "saved as.stwd";
    saveAsTo(savedAs, 1);
    // Still the one alert from opening: neither Save nor Save As warns about the pictures again.
    ASSERT_EQ(documentDialogs.alerts.size(), 1u);
    for (const std::string& written : {saved + ".stwd", savedAs}) {
        SCOPED_TRACE(written);
        std::optional<PropertyList> d = readDictionary(written);
        ASSERT_TRUE(d);
        EXPECT_EQ(imagesOf(*d), expected);
    }
    view->selectAll();
    view->copy();
    ASSERT_FALSE(clipboard.items.empty());
    std::optional<PropertyList> copied = drawDocumentDictionaryFromData(clipboard.items.front().bytes);
    ASSERT_TRUE(copied);
    EXPECT_EQ(imagesOf(*copied), expected);
    // Pasted, the copies keep them too.
    view->paste();
    endEvent();
    ASSERT_EQ(view->getRects().size(), 8u);
    EXPECT_EQ(imagesOf(drawDocumentDictionaryForGraphics(view->document(), view->getRects())),
              [&] {
                  // Pasted objects come after the existing four and in the same order, so the
                  // expected list is simply repeated: eight entries, with the fourth and the
                  // eighth empty.
                  std::vector<std::optional<PropertyList>> twice = expected;
                  twice.insert(twice.end(), expected.begin(), expected.end());
                  return twice;
              }());
    // Takes the paste back, so that the last comparison of this test is again with the four
    // original objects.
    view->undo();

    // Deleting the image drops the picture; undo brings it back as it was.
    view->clearSelection();
    view->selectRect(view->getRects()[0]);
    // Object 0 holds a picture that could not be shown, and toggling the image removes it all the
    // same. The Image key must then be gone from the dictionary, not merely empty.
    view->toggleQRCodeImage();
    endEvent();
    EXPECT_FALSE(view->getRects()[0]->holdsPicture());
    EXPECT_FALSE(imagesOf(drawDocumentDictionaryForGraphics(view->document(), view->getRects()))[0]);
    EXPECT_TRUE(view->isChanged());
    view->undo();
    EXPECT_EQ(imagesOf(drawDocumentDictionaryForGraphics(view->document(), view->getRects())), expected);
}

#ifdef RENDER_DOCUMENT
// Built only when RENDER_DOCUMENT is defined; it holds the path of the tool, which runs as a
// process of its own.
TEST_F(DocumentFilesTest, RenderToolNamesRefusedPicturesOnItsErrorOutput) {
    add({72, 36, 40, 20});
    view->setMeasure(MeasurementUnit(UnitKind::Inches).measure());
    PropertyList document = drawDocumentDictionaryForGraphics(view->document(), view->getRects());
    document.dictionary()["ObjectsList"].array()[0].set("Image", imageValueHolding(refusedPictures()[1].bytes));
    const std::string file = folder / "damaged picture.stwd";
    writeDictionary(file, document);
    const std::string errors = folder / "errors.txt";
    // The quotes are for the shell, because the file name contains a space. Normal output is
    // thrown away and the error output goes to a file that is read back below.
    const std::string command = std::string("'") + RENDER_DOCUMENT + "' '" + file + "' '" +
                                (folder / "out.png") + "' > /dev/null 2> '" + errors + "'";
    // Exit status 0 is part of the expectation: a picture that cannot be shown is reported but
    // does not make the rendering fail.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("Rect Object at 1.00 inch, 0.50 inch: the picture is damaged"), std::string::npos) << said;
}
#endif

// --- opening replaces the document ---------------------------------------------------------------------

TEST_F(DocumentFilesTest, OpeningReplacesTheDocumentWhole) {
    // A file without objects and of the older extension.
    const std::string older = folder / "older.stripwise";
    // Two across and two down make four cells, the number of flags expected at the end.
    TLabel twoByTwo;
    twoByTwo.setnum_label(2);
    twoByTwo.setnum_downlabel(2);
    view->setTLabel(twoByTwo, true);
    view->setPageSetup(PageSetup(PageSetup::kA4, 0));
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(view->document(), {}).writeFile(older, PlistFormat::Xml));

    // From here on the canvas differs from the written file in its label, objects, group, path,
    // mark and undo steps, so anything the open failed to replace is noticed.
    setLabel(4, 2);
    auto a = add({1, 1, 5, 5});
    auto b = add({10, 1, 5, 5});
    view->group_({a, b}, true);
    view->setFilePath("/old/document.stwd");
    view->wasChanged();
    endEvent();
    ASSERT_TRUE(undo.canUndo());

    ASSERT_TRUE(view->open(older));
    EXPECT_TRUE(view->getRects().empty());
    EXPECT_TRUE(view->getGroups().empty());  // the old document's groups go with it
    EXPECT_FALSE(undo.canUndo());            // no old step may run on the new document
    EXPECT_FALSE(view->isChanged());
    EXPECT_EQ(view->getLabel().getnum_label(), 2);
    EXPECT_FLOAT_EQ(view->pageSetup().paperSize().width, PageSetup::kA4.width);
    EXPECT_FLOAT_EQ(view->pageSetup().paperSize().height, PageSetup::kA4.height);
    // Untitled: the window says so and Save asks where to write.
    EXPECT_EQ(view->getFilePath(), "");
    EXPECT_EQ(window.titles.back(), "");
    // The file is remembered among the recent documents even though the opened document takes no
    // path from it.
    EXPECT_EQ(window.recentDocuments.back(), older);
    view->save(nullptr);
    ASSERT_EQ(documentDialogs.saveRequests.size(), 1u);
    EXPECT_EQ(documentDialogs.saveRequests[0].name, "Untitled");
    EXPECT_FALSE(documentDialogs.saveRequests[0].withTypes);
    // A document without flags opens with every cell printed; a file's
    // flags come back exactly.
    EXPECT_EQ(view->getEnableLabelFlags(), std::vector<std::uint8_t>(4, 0));
}

// --- the question before the document is replaced -------------------------------------------------------------

TEST_F(DocumentFilesTest, TheQuestionComesFirstAndCancelKeepsEverything) {
    const std::string other = folder / "other.stwd";
    // An empty document, so that opening it visibly replaces the box each case adds.
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(view->document(), {}).writeFile(other, PlistFormat::Binary));

    struct Case {
        const char* name;
        std::function<void()> command;
        bool opensPanel;  // the Open panel follows the answer
    };
    // Every way of replacing the document must put the same question first. Only Open goes on to a
    // panel; the other three already know what comes next.
    const Case cases[] = {
        {"New", [&] { view->newDocument(); }, false},
        {"Open", [&] { view->openDocument(); }, true},
        {"from the system", [&] { view->openFile(other, nullptr); }, false},
        {"dropped", [&] { view->dropFiles({other}, {10, 10}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed: the question comes first; Cancel keeps everything.
        view->emptyNewDoc();
        add({1, 1, 5, 5});
        view->bookmarks() = {{'o', 'l', 'd'}};
        view->setFilePath("/old/document.stwd");
        view->wasChanged();
        const DocumentState before = state();
        c.command();
        // The command returns with the question still open, and nothing happens until it is
        // answered. The number given to answer() is the position of the button: 0 saves, 1 goes on
        // without saving, 2 cancels.
        ASSERT_EQ(documentDialogs.questions.size(), 1u);
        EXPECT_EQ(documentDialogs.questions[0].title, "Do you want to save the changes you made in the Document?");
        EXPECT_EQ(documentDialogs.questions[0].buttons,
                  (std::array<std::string, 3>{"Save...", "Don't Save", "Cancel"}));
        documentDialogs.answer(2);
        EXPECT_EQ(state(), before);
        // After Cancel no Open panel may be waiting either.
        EXPECT_TRUE(documentDialogs.openAnswers.empty());

        // "Save..." whose save fails (the folder is gone) stops too.
        view->setFilePath((folder.path / "gone" / "doc.stwd").string());
        // Taken anew because the path has changed since `before`. The document has a path, so
        // "Save..." writes there without a panel and fails at the missing folder.
        const DocumentState unsaved = state();
        c.command();
        documentDialogs.answer(0);
        EXPECT_EQ(documentDialogs.alertTitles(), std::vector<std::string>{"Could not save Document!"});
        documentDialogs.alerts.clear();
        EXPECT_EQ(state(), unsaved);

        // "Don't Save" goes on.
        c.command();
        documentDialogs.answer(1);
        if (c.opensPanel) {
            ASSERT_EQ(documentDialogs.openRequests.size(), 1u);
            EXPECT_EQ(documentDialogs.openRequests[0].title, "Choose the Stripwise Document to Open");
            EXPECT_EQ(documentDialogs.openRequests[0].extensions, (std::vector<std::string>{"stripwise", "stwd"}));
            documentDialogs.answerOpen(other);
            documentDialogs.openRequests.clear();
            // Open gives the opened document its own bookmarks only.
            EXPECT_TRUE(view->bookmarks().empty());
        }
        EXPECT_FALSE(view->isChanged());
        // The counterpart of the two checks above: this time the document must really have been
        // replaced.
        EXPECT_NE(state(), unsaved);
        EXPECT_TRUE(documentDialogs.questions.empty());
    }

    // Unchanged: nothing is asked.
    view->openFile(other, nullptr);
    // The last case left the document unchanged, so the file opens at once, and it does so without
    // a completion handler.
    EXPECT_TRUE(documentDialogs.questions.empty());
    EXPECT_EQ(view->getFilePath(), other);
}

TEST_F(DocumentFilesTest, OpenPanelWithARefusedFileKeepsTheBookmarks) {
    // The same path is used twice: first with junk that is refused, then with a valid document
    // that brings two bookmarks.
    const std::string broken = folder / "broken.stwd";
    writeBytes(broken, "not a document");
    view->bookmarks() = {{'o', 'l', 'd'}};
    view->openDocument();
    documentDialogs.answerOpen(broken);
    EXPECT_EQ(view->bookmarks(), (std::vector<PlistData>{{'o', 'l', 'd'}}));
    EXPECT_EQ(documentDialogs.alertTitles(), std::vector<std::string>{"Open Document:"});
    // Files handed over append theirs to those held.
    view->bookmarks() = {{'/', 'a'}, {'/', 'b'}};
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(view->document(), {}).writeFile(broken, PlistFormat::Binary));
    view->bookmarks() = {{'o', 'l', 'd'}};
    // Setting up the bookmarks must not bring up the question, or openFile would wait for an
    // answer and `opened` would stay empty.
    view->setChanged(false);
    std::optional<bool> opened;
    view->openFile(broken, [&](bool ok) { opened = ok; });
    EXPECT_EQ(opened, true);
    // The bookmarks held come first and the file's follow in their order. The Open panel does it
    // differently: there the opened document's own replace them.
    EXPECT_EQ(view->bookmarks(), (std::vector<PlistData>{{'o', 'l', 'd'}, {'/', 'a'}, {'/', 'b'}}));
}

// --- New ------------------------------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, NewGivesAnUntitledDocumentOnTheChosenFormat) {
    StockFolder stock;
    writeSampleStock(stock.path);
    LabelFormatLists lists(std::make_unique<DataSource>(stock.path),
                           std::make_unique<CustomDataSource>(stock.path / "custom.plist"), settings);
    FakeFormatListsPort port(lists.dataSource());
    lists.setPort(&port);
    lists.loadLists();
    lists.searchLabelName("5160");
    // New takes its format from this selection, so the test stops here if the search found
    // nothing.
    ASSERT_TRUE(lists.selectedListFormat());
    view->setLabelFormatLists(&lists);

    // The sample document has another format, so the name "5160" found after New can only come
    // from the lists.
    makeSampleDocument();
    view->setFilePath(folder / "doc.stwd");
    view->newDocument();
    documentDialogs.answer(1);
    EXPECT_EQ(view->getLabel().getName(), "5160");
    // A new document is not empty: it starts with one barcode. That barcode counts neither as a
    // change nor as a step to undo.
    ASSERT_EQ(view->getRects().size(), 1u);
    EXPECT_EQ(view->getRects()[0]->className(), "ColorBarcode");
    EXPECT_TRUE(view->getGroups().empty());
    EXPECT_TRUE(view->bookmarks().empty());
    EXPECT_EQ(view->getFilePath(), "");
    EXPECT_FALSE(view->isChanged());
    EXPECT_FALSE(undo.canUndo());
    // The flags are sized for the new format's sheet and all zero, so none are left over from the
    // sample document.
    EXPECT_EQ(view->getEnableLabelFlags(), std::vector<std::uint8_t>(sheetCellCount(view->getLabel()), 0));
}

// --- a format the lists do not know ---------------------------------------------------------------------------

// The lists' canvas side: the current format is the canvas's.
class CanvasFormatHost : public LabelFormatListsHost {
public:
    explicit CanvasFormatHost(RectsView& view) : view(view) {}
    TLabel currentLabel() const override { return view.getLabel(); }
    void setTLabel(const TLabel& label) override { view.setTLabel(label, true); }
    // Held by reference, so the view must outlive this host.
    RectsView& view;
};

TEST_F(DocumentFilesTest, AFormatNeitherListKnowsIsKeptOnce) {
    StockFolder stock;
    writeSampleStock(stock.path);
    const std::filesystem::path customFile = stock.path / "custom.plist";
    LabelFormatLists lists(std::make_unique<DataSource>(stock.path), std::make_unique<CustomDataSource>(customFile),
                           settings);
    FakeFormatListsPort port(lists.dataSource());
    CanvasFormatHost host(*view);
    lists.setPort(&port);
    lists.setHost(&host);
    lists.loadLists();
    view->setLabelFormatLists(&lists);

    makeSampleDocument();  // "Sample 3x2", a format of its own
    saveAsTo(folder / "own", 1);
    const std::string known = folder / "known.stwd";
    // A second document whose format carries the name of a stock format. Opening it later must
    // select the stock entry and leave the custom list alone.
    setLabel(2, 5);
    TLabel stockFormat = view->getLabel();
    stockFormat.setname("5160");
    view->setTLabel(stockFormat, true);
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(view->document(), {}).writeFile(known, PlistFormat::Binary));

    ASSERT_TRUE(view->open(folder / "own.stwd"));
    // Opening adds the unknown format to the custom list, selects it there and writes the custom
    // file, all without asking.
    ASSERT_EQ(lists.customDataSource().count(), 1u);
    EXPECT_EQ(port.table, std::vector<std::string>{"Sample 3x2"});
    EXPECT_EQ(port.tableSelection, std::optional<std::size_t>(0));
    EXPECT_TRUE(std::filesystem::exists(customFile));
    // The lists show the format; the document keeps its own flags.
    EXPECT_EQ(view->getEnableLabelFlags()[1], 1);

    // The second open finds the format in the custom list, so the count stays at 1 and no
    // duplicate appears.
    ASSERT_TRUE(view->open(folder / "own.stwd"));
    EXPECT_EQ(lists.customDataSource().count(), 1u);
    ASSERT_TRUE(view->open(known));
    EXPECT_EQ(lists.customDataSource().count(), 1u);
    EXPECT_EQ(port.selectedOutlineName(), "5160");
}

// --- failed writes --------------------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, FailedWritesAreReportedAndKeepTheMark) {
    makeSampleDocument();
    // The folder is never created, so each write fails whatever its file type.
    const std::string unwritable = (folder.path / "no such folder" / "doc").string();
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    std::optional<bool> saved;
    const Case cases[] = {
        {"Save", [&] { saved = saveTo(unwritable); }},
        {"Save As document", [&] { saveAsTo(unwritable, 1); }},
        {"Save As PDF", [&] { saveAsTo(unwritable, 2); }},
        {"Save As PostScript", [&] { saveAsTo(unwritable, 3); }},
        {"Save As TIFF", [&] { saveAsTo(unwritable, 4); }},
    };
    // Path, mark and alerts are reset for each case, so the single alert and the mark that remains
    // belong to the write just made. The mark must survive a failed export as well as a failed
    // Save.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setFilePath("");
        view->wasChanged();
        documentDialogs.alerts.clear();
        c.write();
        ASSERT_EQ(documentDialogs.alerts.size(), 1u);
        EXPECT_EQ(documentDialogs.alerts[0].first, "Could not save Document!");
        // rfind with position 0 tests for a prefix: the text must begin this way, and details may
        // follow.
        EXPECT_EQ(documentDialogs.alerts[0].second.rfind("There was an error.", 0), 0u);
        EXPECT_TRUE(view->isChanged());
    }
    // Only the Save case sets this. It is false and not empty, so the completion also runs when
    // the write fails.
    EXPECT_EQ(saved, false);
    // A panel cancelled saves nothing and answers false.
    view->setFilePath("");
    std::optional<bool> answer;
    view->save([&](bool ok) { answer = ok; });
    // An empty answer stands for a cancelled panel. The caller still hears false, so whatever
    // waits for the save can stop.
    documentDialogs.answerSave(std::nullopt);
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(view->isChanged());
}

}  // namespace
