// Document files: Save and Save As read back equal, hostile files refused
// with nothing changed or costing only their damaged part, an opened document
// replacing the old one whole, the question before New, Open and files handed
// over, New, failed writes, and the custom format a document brings.

#include "FakeDocumentPorts.h"

#include "barcode/BarcodeTypes.h"
#include "barcode/ColorBarcode.h"
#include "labelstock/FormatListsFakes.h"
#include "labelstock/LabelFormatLists.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "print/SheetLayout.h"

#include <cmath>
#include <limits>

namespace {

const std::vector<std::string> kDocumentKeys{"ObjectsList",    "GroupsList",    "TLabel",
                                             "StripwiseDocumentVersion", "Measurements", "PageSizeKey",
                                             "OrientationKey", "SecurityScopedBookmarks"};

std::optional<PropertyList> readDictionary(const std::string& path, PlistFormat* format = nullptr) {
    return PropertyList::readFile(path, nullptr, {}, format);
}

void writeBytes(const std::string& path, std::string_view bytes) { ASSERT_TRUE(writeFileAtomically(path, bytes)); }

void writeDictionary(const std::string& path, const PropertyList& d, PlistFormat format = PlistFormat::Xml) {
    ASSERT_TRUE(d.writeFile(path, format));
}

// A second window's canvas, to open what the first one wrote.
struct SecondCanvas {
    UndoManager undo;
    RectsView view;
    RecordingDialogs dialogs;
    explicit SecondCanvas(Settings& settings) : view(undo, settings) { view.setDialogPort(&dialogs); }
};

struct DocumentFilesTest : DocumentFixture {
    // Save through the Save panel answered with `path`.
    bool saveTo(const std::string& path) {
        std::optional<bool> saved;
        view->save([&](bool ok) { saved = ok; });
        if (!documentDialogs.saveAnswers.empty()) documentDialogs.answerSave(SaveDocumentAnswer{path, 1});
        EXPECT_TRUE(saved.has_value());
        return saved.value_or(false);
    }
    void saveAsTo(const std::string& path, int tag) {
        view->saveDocumentAs();
        documentDialogs.answerSave(SaveDocumentAnswer{path, tag});
    }
};

// --- round trips ---------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, SaveAndSaveAsReopenEqualWithTheirKeysInOrder) {
    makeSampleDocument();
    const DocumentState before = state();
    struct Case {
        const char* name;
        int typeTag;  // 0: Save
        PlistFormat format;
        bool changedAfter;
    };
    const Case cases[] = {
        {"Save", 0, PlistFormat::Binary, false},
        {"Save As", 1, PlistFormat::Xml, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = folder / (std::string(c.name) == "Save" ? "saved" : "saved as");
        const std::string file = chosen + ".stwd";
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
        second.view.setTLabel(TLabel(), true);
        second.view.wasChanged();
        ASSERT_TRUE(second.view.open(file));
        EXPECT_EQ(drawDocumentDictionaryForGraphics(second.view, second.view.getRects()), before.dictionary);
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
    record.setData("(10)ABC\x1d(21)123");
    barcode->setBarInfo(record);
    undo.removeAllActions();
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
    const PropertyList good = drawDocumentDictionaryForGraphics(*view, view->getRects());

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
        PlistArray& objects = unknownInGroup.dictionary()["ObjectsList"].array();
        objects.push_back(objects.front());
        objects.push_back(PropertyList::makeDictionary({{"Class", "NSView"}}));
        unknownInGroup.set("GroupsList", PropertyList::makeArray({PropertyList::makeDictionary(
                                             {{"GroupContents", "0,1,2"}})}));
    }
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

    struct Case {
        const char* name;
        std::function<void(const std::string& path)> write;
        bool opens;
        std::function<void()> check;  // after a successful open
    };
    const PageSetup letter;
    auto pageSetupStays = [&] { EXPECT_EQ(view->pageSetup(), letter); };
    auto bookmarksStay = [&] { EXPECT_EQ(view->bookmarks(), (std::vector<PlistData>{{'o', 'l', 'd'}})); };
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
             writeDictionary(p, with("PageSizeKey", PropertyList::makeArray({PropertyList("612"), PropertyList("792")})));
         },
         true, pageSetupStays},
        {"orientation 7", [&](const std::string& p) { writeDictionary(p, with("OrientationKey", PropertyList(7))); },
         true, pageSetupStays},
        {"PageSizeKey alone",
         [&](const std::string& p) {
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
             writeDictionary(p, with("SecurityScopedBookmarks",
                                     PropertyList::makeData(archivedData(std::vector<std::string>{"/a"}))));
         },
         true, bookmarksStay},
        {"bookmark longer than a path",
         [&](const std::string& p) {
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
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state the file meets: an object, a group, flags, a path, a mark,
        // bookmarks, a page setup and a step to undo.
        view->emptyNewDoc();
        setLabel(3, 1);
        view->getEnableLabelFlags()[0] = 1;
        auto a = add({1, 1, 5, 5});
        auto b = add({10, 1, 5, 5});
        view->group_({a, b}, true);
        view->setFilePath("/old/document.stwd");
        view->bookmarks() = {{'o', 'l', 'd'}};
        view->setPageSetup(letter);
        view->wasChanged();
        view->selectRect(a);
        endEvent();
        const DocumentState before = state();
        ASSERT_GT(before.undoSteps, 0u);
        documentDialogs.alerts.clear();

        const std::string path = folder / (std::string(c.name) + ".stwd");
        c.write(path);
        EXPECT_EQ(view->open(path), c.opens);
        if (!c.opens) {
            EXPECT_EQ(state(), before);
            EXPECT_EQ(view->getGroups().size(), 1u);
            EXPECT_EQ(view->selectedObjects().size(), 2u);
            EXPECT_EQ(documentDialogs.alerts,
                      (std::vector<std::pair<std::string, std::string>>{{"Open Document:", "Could not Open Document!"}}));
            continue;
        }
        EXPECT_TRUE(documentDialogs.alerts.empty());
        EXPECT_FALSE(view->isChanged());
        EXPECT_FALSE(undo.canUndo());
        EXPECT_EQ(view->getFilePath(), path);
        if (c.check) c.check();
    }
}

// --- opening replaces the document ---------------------------------------------------------------------

TEST_F(DocumentFilesTest, OpeningReplacesTheDocumentWhole) {
    // A file without objects and of the older extension.
    const std::string older = folder / "older.stripwise";
    TLabel twoByTwo;
    twoByTwo.setnum_label(2);
    twoByTwo.setnum_downlabel(2);
    view->setTLabel(twoByTwo, true);
    view->setPageSetup(PageSetup(PageSetup::kA4, 0));
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(*view, {}).writeFile(older, PlistFormat::Xml));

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
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(*view, {}).writeFile(other, PlistFormat::Binary));

    struct Case {
        const char* name;
        std::function<void()> command;
        bool opensPanel;  // the Open panel follows the answer
    };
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
        ASSERT_EQ(documentDialogs.questions.size(), 1u);
        EXPECT_EQ(documentDialogs.questions[0].title, "Do you want to save the changes you made in the Document?");
        EXPECT_EQ(documentDialogs.questions[0].buttons,
                  (std::array<std::string, 3>{"Save...", "Don't Save", "Cancel"}));
        documentDialogs.answer(2);
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(documentDialogs.openAnswers.empty());

        // "Save..." whose save fails (the folder is gone) stops too.
        view->setFilePath((folder.path / "gone" / "doc.stwd").string());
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
        EXPECT_NE(state(), unsaved);
        EXPECT_TRUE(documentDialogs.questions.empty());
    }

    // Unchanged: nothing is asked.
    view->openFile(other, nullptr);
    EXPECT_TRUE(documentDialogs.questions.empty());
    EXPECT_EQ(view->getFilePath(), other);
}

TEST_F(DocumentFilesTest, OpenPanelWithARefusedFileKeepsTheBookmarks) {
    const std::string broken = folder / "broken.stwd";
    writeBytes(broken, "not a document");
    view->bookmarks() = {{'o', 'l', 'd'}};
    view->openDocument();
    documentDialogs.answerOpen(broken);
    EXPECT_EQ(view->bookmarks(), (std::vector<PlistData>{{'o', 'l', 'd'}}));
    EXPECT_EQ(documentDialogs.alertTitles(), std::vector<std::string>{"Open Document:"});
    // Files handed over append theirs to those held.
    view->bookmarks() = {{'/', 'a'}, {'/', 'b'}};
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(*view, {}).writeFile(broken, PlistFormat::Binary));
    view->bookmarks() = {{'o', 'l', 'd'}};
    view->setChanged(false);
    std::optional<bool> opened;
    view->openFile(broken, [&](bool ok) { opened = ok; });
    EXPECT_EQ(opened, true);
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
    ASSERT_TRUE(lists.selectedListFormat());
    view->setLabelFormatLists(&lists);

    makeSampleDocument();
    view->setFilePath(folder / "doc.stwd");
    view->newDocument();
    documentDialogs.answer(1);
    EXPECT_EQ(view->getLabel().getName(), "5160");
    ASSERT_EQ(view->getRects().size(), 1u);
    EXPECT_EQ(view->getRects()[0]->className(), "ColorBarcode");
    EXPECT_TRUE(view->getGroups().empty());
    EXPECT_TRUE(view->bookmarks().empty());
    EXPECT_EQ(view->getFilePath(), "");
    EXPECT_FALSE(view->isChanged());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(view->getEnableLabelFlags(), std::vector<std::uint8_t>(sheetCellCount(view->getLabel()), 0));
}

// --- a format the lists do not know ---------------------------------------------------------------------------

// The lists' canvas side: the current format is the canvas's.
class CanvasFormatHost : public LabelFormatListsHost {
public:
    explicit CanvasFormatHost(RectsView& view) : view(view) {}
    TLabel currentLabel() const override { return view.getLabel(); }
    void setTLabel(const TLabel& label) override { view.setTLabel(label, true); }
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
    setLabel(2, 5);
    TLabel stockFormat = view->getLabel();
    stockFormat.setname("5160");
    view->setTLabel(stockFormat, true);
    ASSERT_TRUE(drawDocumentDictionaryForGraphics(*view, {}).writeFile(known, PlistFormat::Binary));

    ASSERT_TRUE(view->open(folder / "own.stwd"));
    ASSERT_EQ(lists.customDataSource().count(), 1u);
    EXPECT_EQ(port.table, std::vector<std::string>{"Sample 3x2"});
    EXPECT_EQ(port.tableSelection, std::optional<std::size_t>(0));
    EXPECT_TRUE(std::filesystem::exists(customFile));
    // The lists show the format; the document keeps its own flags.
    EXPECT_EQ(view->getEnableLabelFlags()[1], 1);

    ASSERT_TRUE(view->open(folder / "own.stwd"));
    EXPECT_EQ(lists.customDataSource().count(), 1u);
    ASSERT_TRUE(view->open(known));
    EXPECT_EQ(lists.customDataSource().count(), 1u);
    EXPECT_EQ(port.selectedOutlineName(), "5160");
}

// --- failed writes --------------------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, FailedWritesAreReportedAndKeepTheMark) {
    makeSampleDocument();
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setFilePath("");
        view->wasChanged();
        documentDialogs.alerts.clear();
        c.write();
        ASSERT_EQ(documentDialogs.alerts.size(), 1u);
        EXPECT_EQ(documentDialogs.alerts[0].first, "Could not save Document!");
        EXPECT_EQ(documentDialogs.alerts[0].second.rfind("There was an error.", 0), 0u);
        EXPECT_TRUE(view->isChanged());
    }
    EXPECT_EQ(saved, false);
    // A panel cancelled saves nothing and answers false.
    view->setFilePath("");
    std::optional<bool> answer;
    view->save([&](bool ok) { answer = ok; });
    documentDialogs.answerSave(std::nullopt);
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(view->isChanged());
}

}  // namespace
