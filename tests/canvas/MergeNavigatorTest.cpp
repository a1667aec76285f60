// The canvas's side of merge data: the record navigator's state and steps,
// and the refresh when the window becomes active.

#include "FakePorts.h"

#include "../merge/XlsxFixture.h"

#include "localisation/Language.h"

namespace {

struct MergeNavigatorTest : CanvasFixture {
    // A plain object numbered from workbook values (the records).
    GraphicPtr numbered(std::vector<std::string> values) {
        GraphicPtr o = add({10, 10, 40, 20});
        Sequence s;
        s.setIsPresent(true);
        s.setIsFile(true);
        o->getSequence() = s;
        ExcelData ed;
        ed.setPath("/nowhere/book.xlsx");
        ed.setArray(std::move(values));
        o->setEd(ed);
        return o;
    }
};

}  // namespace

TEST_F(MergeNavigatorTest, NavigatorFollowsTheRecords) {
    GraphicPtr o = numbered({"one"});
    EXPECT_FALSE(view->sequenceNavigatorState().shown);

    o->ed().setArray({"one", "two"});
    NavigatorState state = view->sequenceNavigatorState();
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.caption, "Label 1 of 2");
    EXPECT_FALSE(state.previous);
    EXPECT_FALSE(state.first);
    EXPECT_TRUE(state.next);
    EXPECT_TRUE(state.last);

    // tag, index after
    struct Step {
        int tag;
        std::int64_t index;
    };
    for (const Step& step : {Step{2, 1}, Step{2, 1}, Step{1, 0}, Step{1, 0}, Step{4, 1}, Step{3, 0}, Step{9, 0}}) {
        view->setChanged(false);
        view->navigate(step.tag);
        EXPECT_EQ(view->sequenceIndex(), step.index) << "tag " << step.tag;
        EXPECT_TRUE(view->isChanged());
    }
    view->navigate(4);
    state = view->sequenceNavigatorState();
    EXPECT_EQ(state.caption, "Label 2 of 2");
    EXPECT_TRUE(state.previous && state.first);
    EXPECT_FALSE(state.next || state.last);

    // No records: the index stays at the first, never below.
    o->getSequence().setIsPresent(false);
    for (int tag : {1, 2, 4}) {
        view->navigate(tag);
        EXPECT_EQ(view->sequenceIndex(), 0);
    }
}

// Fewer records than the one shown: the last one is shown, and the caption,
// the buttons, a step and the drawing all name it.
TEST_F(MergeNavigatorTest, FewerRecordsShowTheLastOne) {
    GraphicPtr o = numbered({"one", "two", "three", "four"});
    view->navigate(4);
    ASSERT_EQ(view->sequenceIndex(), 3);
    o->ed().setArray({"one", "two"});
    NavigatorState state = view->sequenceNavigatorState();
    EXPECT_EQ(state.caption, "Label 2 of 2");
    EXPECT_EQ(view->sequenceIndex(), 1);
    EXPECT_EQ(view->drawingOptions().record, 1);
    EXPECT_TRUE(state.previous && state.first);
    EXPECT_FALSE(state.next || state.last);

    // A step starts from the record shown.
    o->ed().setArray({"one", "two", "three", "four"});
    view->navigate(4);
    o->ed().setArray({"one", "two", "three"});
    view->navigate(1);
    EXPECT_EQ(view->sequenceIndex(), 1);
    EXPECT_EQ(view->sequenceNavigatorState().caption, "Label 2 of 3");

    // No records at all: the index waits for them.
    view->navigate(4);
    o->ed().setArray({});
    o->getSequence().setIsPresent(false);
    view->sequenceNavigatorState();
    EXPECT_EQ(view->sequenceIndex(), 2);
}

TEST_F(MergeNavigatorTest, CaptionSpeaksTheInterfaceLanguage) {
    GraphicPtr o = numbered({"one", "two", "three"});
    view->navigate(4);
    struct Case {
        const char* language;
        const char* caption;
    };
    for (const Case& c : {Case{"de", "Etikett 3 von 3"}, Case{"es", "Etiqueta 3 de 3"}, Case{"ru", "Этикетка 3 из 3"},
                          Case{"zh", "第 3 张标签，共 3 张"}, Case{"en", "Label 3 of 3"}}) {
        Language::setLanguage(c.language);
        EXPECT_EQ(view->sequenceNavigatorState().caption, c.caption) << c.language;
    }
}

TEST_F(MergeNavigatorTest, ActivationReadsAChangedWorkbookAndAlertsOnceForABrokenOne) {
    TemporaryFolder folder;
    const std::filesystem::path book = folder.path / "Stock.xlsx";
    auto write = [&](const char* a1, const char* a2) {
        WorkbookFixture fixture;
        fixture.sheets.push_back({"Items", 1, "worksheets/sheet1.xml",
                                  worksheetXml({{{"A1", "", "", a1, ""}}, {{"A2", "", "", a2, ""}}})});
        ASSERT_TRUE(writeZip(book, fixture.entries()));
    };
    write("5", "6");
    GraphicPtr o = numbered({"old"});
    o->ed().setPath(book.string());
    o->ed().setSheet("Items");
    o->ed().setColumn("A");
    view->setChanged(false);
    const int refreshes = panels.counts["refresh"];

    view->windowDidBecomeKey();
    EXPECT_EQ(o->ed().array(), (std::vector<std::string>{"5", "6"}));
    EXPECT_TRUE(view->isChanged());
    EXPECT_GT(panels.counts["refresh"], refreshes);
    EXPECT_TRUE(dialogs.alerts.empty());

    // Nothing to read again: the mark stays as it is.
    view->setChanged(false);
    view->windowDidBecomeKey();
    EXPECT_FALSE(view->isChanged());

    // The file becomes something else: one alert naming it.
    std::ofstream(book, std::ios::trunc) << "not a workbook";
    std::filesystem::last_write_time(book, std::filesystem::last_write_time(book) + std::chrono::seconds(5));
    view->windowDidBecomeKey();
    view->windowDidBecomeKey();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].first, localizedText("The merge data could not be read."));
    EXPECT_NE(dialogs.alerts[0].second.find(book.string()), std::string::npos);
    EXPECT_EQ(o->ed().array(), (std::vector<std::string>{"5", "6"}));
}

// A text data file that is no text (here Latin-1) is named in one alert that
// asks for UTF-8, however often the window becomes active again.
TEST_F(MergeNavigatorTest, ATextDataFileThatIsNoTextIsNamedInOneAlert) {
    TemporaryFolder folder;
    const std::filesystem::path names = folder.path / "names.txt";
    std::ofstream(names, std::ios::binary) << "M\xfcller\nJos\xe9\n";
    GraphicPtr o = add({10, 10, 40, 20});
    Sequence s;
    s.setIsPresent(true);
    s.setIsFile(true);
    s.setPath(names.string());
    o->getSequence() = s;
    view->windowDidBecomeKey();
    view->windowDidBecomeKey();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].first, localizedText("The merge data could not be read."));
    EXPECT_EQ(dialogs.alerts[0].second, names.string() + "\n" + localizedText(MergeRefresh::kNotText));
    EXPECT_NE(dialogs.alerts[0].second.find("UTF-8"), std::string::npos);
    EXPECT_TRUE(o->fileRecords().empty());
}

// A barcode showing a merge value may be sized to its record while the screen
// picture is drawn; the rulers and the inspector follow only once the drawing
// is over.
TEST_F(MergeNavigatorTest, RulerUpdatesAskedForWhileTheScreenIsDrawnWait) {
    const int before = panels.counts["updateValues"];
    view->beginScreenDrawing();
    view->updateRulers();
    EXPECT_EQ(panels.counts["updateValues"], before);
    EXPECT_TRUE(view->endScreenDrawing());
    EXPECT_FALSE(view->endScreenDrawing());  // asked once, run once
    view->updateRulers();
    EXPECT_EQ(panels.counts["updateValues"], before + 1);
}
