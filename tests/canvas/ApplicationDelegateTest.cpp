// The canvas as the application's delegate: the start-up in its order, the
// unsaved-changes question at close and quit, the end, the About box's timing
// and the window's stored size.

#include "FakePorts.h"

#include "canvas/AboutSession.h"
#include "canvas/WindowFrame.h"
#include "localisation/Language.h"

#include <cmath>

namespace {

// The tests read two logs: steps holds the hooks' names in the order they ran, and replies holds
// the yes or no given to each close or quit request. Both only grow, so a test that looks at one
// stage at a time clears them in between.
struct Delegate : CanvasFixture {
    std::vector<std::string> steps;

    // Every hook notes its name when it runs.
    void recordHooks() {
        WindowHooks& h = view->windowHooks();
        // Each closure keeps the pointer to the name, not a copy of the text. That holds because
        // the names passed in are string literals.
        auto note = [this](const char* name) { return [this, name] { steps.push_back(name); }; };
        h.createHorizontalRuler = note("createHorizontalRuler");
        h.createVerticalRuler = note("createVerticalRuler");
        h.detachToolbarViews = note("detachToolbarViews");
        h.setToolTips = note("setToolTips");
        h.updateToolButtons = note("updateToolButtons");
        h.setupToolbar = note("setupToolbar");
        h.createColorPanel = note("createColorPanel");
        h.setupGraphicOptDrawer = note("setupGraphicOptDrawer");
        h.setupObjectInfo = note("setupObjectInfo");
        h.setupBarcodeOptDrawer = note("setupBarcodeOptDrawer");
        h.setupBarcodeInfo = note("setupBarcodeInfo");
        h.registerForDrops = note("registerForDrops");
        h.restoreWindowFrame = note("restoreWindowFrame");
        h.acceptMouseMovedEvents = note("acceptMouseMovedEvents");
        h.initExportFormats = note("initExportFormats");
        h.setSequenceExportTitle = note("setSequenceExportTitle");
        h.setFormatButtonToolTips = note("setFormatButtonToolTips");
        h.connectFormatDoubleClicks = note("connectFormatDoubleClicks");
        // This hook takes an argument, so its log entry tells the two cases apart: the start-up
        // must call it with true to produce "selectLabelFormat(YES)".
        h.selectLabelFormat = [this](bool mayChange) { steps.push_back(mayChange ? "selectLabelFormat(YES)" : "NO"); };
        h.addNavigatorView = note("addNavigatorView");
        h.setListHeaders = note("setListHeaders");
        h.fillPropertiesView = note("fillPropertiesView");
        h.observeAppearance = note("observeAppearance");
        h.saveWindowFrame = note("saveWindowFrame");
        h.stopObservingAppearance = note("stopObservingAppearance");
    }

    // The answers a reply got, in order.
    std::vector<bool> replies;
    // The closure may be called long after the request, once a dialog is answered, so the order in
    // replies is the order of answers and not of requests.
    ApplicationDelegate::Reply reply() {
        return [this](bool yes) { replies.push_back(yes); };
    }
};

TEST_F(Delegate, StartUpRunsEveryPartInItsOrder) {
    recordHooks();
    // The dark appearance is what brings "updateToolButtons" into the expected list; a light
    // screen leaves that step out.
    host.dark = true;
    // 1440 × 900 pixels on 508 × 317.5 mm: 72 pixels per inch both ways.
    view->awakeFromNib({1440, 900}, {508, 317.5});
    // 508 mm are 20 inches and 317.5 mm are 12.5 inches, so 1440 / 20 and 900 / 12.5 both give 72,
    // and 72 / 72 makes the coefficient 1.
    EXPECT_FLOAT_EQ(view->getZoomCoeff(), 1.0f);
    EXPECT_FLOAT_EQ(view->getZoom(), 1.0f);
    const std::vector<std::string> expected = {
        "createHorizontalRuler", "createVerticalRuler",  "detachToolbarViews",
        "setToolTips",           "updateToolButtons",    "setupToolbar",           "createColorPanel",
        "setupGraphicOptDrawer", "setupObjectInfo",      "setupBarcodeOptDrawer",  "setupBarcodeInfo",
        "registerForDrops",      "restoreWindowFrame",   "acceptMouseMovedEvents", "initExportFormats",
        "setSequenceExportTitle", "setFormatButtonToolTips", "connectFormatDoubleClicks", "selectLabelFormat(YES)",
        "addNavigatorView"};
    // Comparing the complete list catches a step that is missing, repeated or moved, not just one
    // that never ran.
    EXPECT_EQ(steps, expected);
    // The rulers are turned on, the default format is current, nothing changed.
    EXPECT_TRUE(rulers.visible);
    EXPECT_TRUE(view->hasLabel());
    EXPECT_FLOAT_EQ(view->getLabel().getwidth(), 4.0f);
    EXPECT_EQ(view->getEnableLabelFlags().size(), 10u);
    EXPECT_FALSE(view->isChanged());
    EXPECT_FALSE(view->opened());
    EXPECT_EQ(view->measure(), localizedText("Inches"));

    // The log is cleared before each later stage, so a hook that ran too early, or runs a second
    // time, shows up in the wrong list.
    steps.clear();
    view->applicationWillFinishLaunching();
    EXPECT_EQ(steps, (std::vector<std::string>{"setListHeaders"}));
    EXPECT_EQ(view->measureButtonTitle(), localizedText("inch"));
    steps.clear();
    // The change is set on purpose, so that the flag being clear afterwards proves that
    // applicationDidFinishLaunching resets it.
    view->setChanged(true);
    view->applicationDidFinishLaunching();
    EXPECT_EQ(steps, (std::vector<std::string>{"fillPropertiesView", "observeAppearance"}));
    EXPECT_FALSE(view->isChanged());
}

TEST_F(Delegate, ALightScreenKeepsItsToolImagesAndAMissingHostStopsAfterTheCoefficient) {
    recordHooks();
    view->awakeFromNib({1440, 900}, {508, 317.5});
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "updateToolButtons"), 0);

    UndoManager otherUndo;
    // This view has its undo manager and settings but is given no host. The coefficient is worked
    // out before the host is needed, so it is still set, while the toolbar hook and the default
    // label are not reached.
    RectsView bare(otherUndo, settings);
    bool ran = false;
    bare.windowHooks().setupToolbar = [&] { ran = true; };
    // 2880 × 1800 pixels on the same display: 144 per inch, k = 2.
    bare.awakeFromNib({2880, 1800}, {508, 317.5});
    // 2880 pixels over 20 inches are 144 per inch, and 144 / 72 = 2.
    EXPECT_FLOAT_EQ(bare.getZoomCoeff(), 2.0f);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(bare.hasLabel());
}

TEST_F(Delegate, TheCoefficientOfADisplayWithoutSizeIsOne) {
    struct Case {
        SizeF pixels, millimetres;
        float k;
    };
    const Case cases[] = {
        {{1440, 900}, {508, 317.5}, 1.0f},
        {{1920, 1080}, {0, 0}, 1.0f},        // a display reporting no size
        {{1920, 1080}, {10, 10}, 1.0f},      // absurd: 4876 pixels per inch
        {{1920, 1080}, {508, 285.75}, 4.0f / 3.0f},
    };
    for (const Case& c : cases) {
        // One view takes all the displays in turn, so a coefficient left over from the case before
        // would show. In the last case 508 mm are 20 inches, 1920 / 20 = 96, and 96 / 72 = 4/3.
        view->awakeFromNib(c.pixels, c.millimetres);
        EXPECT_NEAR(view->getZoomCoeff(), c.k, 1e-4) << c.millimetres.width;
        // Dividing by a width of 0 would give an infinite coefficient and spoil the zoom, which is
        // why such a display falls back to 1.
        EXPECT_TRUE(std::isfinite(view->zoomValue()));
    }
}

TEST_F(Delegate, UnchangedDocumentClosesAndQuitsWithoutAQuestion) {
    // Without changes the reply is called inside the request itself, so both answers are there
    // with no dialog in between.
    view->windowShouldClose(reply());
    view->applicationShouldTerminate(reply());
    EXPECT_EQ(replies, (std::vector<bool>{true, true}));
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(Delegate, ANewStackingOrderIsAChangeTheCloseAsksAbout) {
    auto objects = addRow(2);
    for (auto command : {&RectsView::bringToFront, &RectsView::sendToBack}) {
        // Clearing the flag in each round makes each command set it by itself. The first round
        // leaves the object on top, so sendToBack has something to move as well.
        view->setChanged(false);
        view->clearSelection();
        view->selectRect(objects[0]);
        (view.get()->*command)();
        EXPECT_TRUE(view->isChanged());
        view->windowShouldClose(reply());
        // An answered question leaves the list, so the count is 1 again in the second round.
        ASSERT_EQ(dialogs.questions.size(), 1u);
        // Cancel ends the question without saving. Left unanswered, it would make the next round's
        // close be refused instead of asked about.
        dialogs.answer(2);
    }
}

TEST_F(Delegate, CloseQuestionCancelKeepsTheWindow) {
    view->setChanged(true);
    view->windowShouldClose(reply());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    const auto& q = dialogs.questions.front();
    EXPECT_EQ(q.title, localizedText("Do you want to save the changes you made in the Document?"));
    EXPECT_EQ(q.message, localizedText("Your changes will be lost if you don't save them!"));
    // A button's position here is the number passed to dialogs.answer: 0 saves, 1 discards and 2
    // cancels.
    EXPECT_EQ(q.buttons, (std::array<std::string, 3>{"Save...", "Don't Save", "Cancel"}));
    EXPECT_TRUE(replies.empty());  // nothing happens before the answer
    dialogs.answer(2);
    EXPECT_EQ(replies, std::vector<bool>{false});
    EXPECT_TRUE(view->isChanged());
    // After a cancel the flag stays at 1, which means that a later quit still has to ask.
    EXPECT_EQ(view->quitQuestionFlag(), 1);
}

TEST_F(Delegate, DontSaveAtCloseQuitsWithoutASecondQuestion) {
    view->setChanged(true);
    view->windowShouldClose(reply());
    dialogs.answer(1);
    // Discarding at the close sets the flag to 0. The quit that follows the closing window reads
    // it and says yes at once, although the document still counts as changed.
    EXPECT_EQ(view->quitQuestionFlag(), 0);
    view->windowWillClose();
    view->applicationShouldTerminate(reply());
    EXPECT_EQ(replies, (std::vector<bool>{true, true}));
    EXPECT_TRUE(dialogs.questions.empty());
    // The flag is used up: a later quit would ask again.
    EXPECT_EQ(view->quitQuestionFlag(), 1);
}

TEST_F(Delegate, QuitAsksAndEachAnswerDoesWhatItSays) {
    struct Case {
        int button;
        bool terminates;
    };
    // The document has a file: "Save..." writes it.
    view->setFilePath((settingsFolder.path / "document.stwd").string());
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        replies.clear();
        // A save that works clears the change, so it has to be set again or the next round would
        // quit without a question.
        view->setChanged(true);
        view->applicationShouldTerminate(reply());
        ASSERT_EQ(dialogs.questions.size(), 1u);
        dialogs.answer(c.button);
        EXPECT_EQ(replies, std::vector<bool>{c.terminates}) << c.button;
        // This must drop after every answer, whichever button it was, because a request made while
        // it is set is refused.
        EXPECT_FALSE(view->isAskingToSave());
    }
}

TEST_F(Delegate, AFailedOrCancelledSaveClosesNothingAndTheNextQuitAsksAgain) {
    view->setChanged(true);
    view->windowShouldClose(reply());
    dialogs.answer(0);  // "Save..." of an untitled document: the Save panel
    // The document has no path yet, so "Save..." cannot write at once and has to open the panel.
    // The close's reply waits for the panel's result.
    ASSERT_EQ(dialogs.saveAnswers.size(), 1u);
    EXPECT_TRUE(replies.empty());          // the save panel is still open
    EXPECT_TRUE(view->isAskingToSave());   // and a quit meanwhile is refused
    view->applicationShouldTerminate(reply());
    EXPECT_EQ(replies, std::vector<bool>{false});
    dialogs.answerSave(std::nullopt);      // the panel was cancelled
    // The first false belongs to the refused quit, the second to the close that was waiting on the
    // panel.
    EXPECT_EQ(replies, (std::vector<bool>{false, false}));
    EXPECT_EQ(view->quitQuestionFlag(), 1);
    EXPECT_TRUE(view->isChanged());
    // A file that cannot be written keeps everything open too.
    view->applicationShouldTerminate(reply());
    dialogs.answer(0);
    // The folder in this path does not exist, so the write fails after the user has chosen a name.
    // The failure counts as a no, and it raises an alert where the cancelled panel raised none.
    dialogs.answerSave(SaveDocumentAnswer{(settingsFolder.path / "no folder" / "doc").string(), 1});
    EXPECT_EQ(replies, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(dialogs.alertTitles(), std::vector<std::string>{"Could not save Document!"});
    EXPECT_TRUE(view->isChanged());
    // The quit asks again, and a save that works lets it end.
    view->setFilePath((settingsFolder.path / "doc.stwd").string());
    view->applicationShouldTerminate(reply());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    dialogs.answer(0);
    // In order: the quit refused during the panel, the cancelled close, the quit whose save
    // failed, and this quit, which is the only one granted.
    EXPECT_EQ(replies, (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(view->isChanged());
}

TEST_F(Delegate, OneQuestionAtATime) {
    view->setChanged(true);
    view->windowShouldClose(reply());
    // A close and a quit while the question is open are refused at once.
    view->windowShouldClose(reply());
    view->applicationShouldTerminate(reply());
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(replies, (std::vector<bool>{false, false}));
    dialogs.answer(2);
    // The first close was asked first but is answered last, so its false comes third, behind the
    // two refusals.
    EXPECT_EQ(replies, (std::vector<bool>{false, false, false}));
    // Afterwards a quit asks again.
    view->applicationShouldTerminate(reply());
    EXPECT_EQ(dialogs.questions.size(), 1u);
}

TEST_F(Delegate, OpeningAtLaunchPlacesNoDefaultBarcodeAndClearsTheFlag) {
    // The file does not exist, yet the launch flag is set: the attempt counts, not its success.
    // When launching finishes, the flag holds back the default barcode and is then cleared.
    view->openFile("/nonexistent/label.stwd", reply());
    EXPECT_TRUE(view->openedAtLaunch());
    view->applicationDidFinishLaunching();
    EXPECT_FALSE(view->openedAtLaunch());
    EXPECT_TRUE(view->getRects().empty());
}

TEST_F(Delegate, TheEndStoresThePanelsAndTheUnit) {
    // Settings of its own: the fixture's folder is shared by every test.
    const auto folder = std::filesystem::temp_directory_path() / "stripwise-delegate-end-test";
    // An earlier run that stopped halfway may have left the folder behind, and its values could
    // make the checks pass for the wrong reason.
    std::filesystem::remove_all(folder);
    Settings own(folder);
    UndoManager otherUndo;
    RectsView ending(otherUndo, own);
    std::vector<std::string> ran;
    ending.windowHooks().saveWindowFrame = [&] { ran.push_back("saveWindowFrame"); };
    ending.windowHooks().stopObservingAppearance = [&] { ran.push_back("stopObservingAppearance"); };
    ending.setMeasure("Centimeters");
    // The frame is expected to be saved before the observer is removed, and the settings must be
    // on disk by the time the call returns.
    ending.applicationWillTerminate();
    EXPECT_EQ(ran, (std::vector<std::string>{"saveWindowFrame", "stopObservingAppearance"}));
    EXPECT_EQ(own.stringForKey("Measurements"), "Centimeters");
    EXPECT_EQ(own.stringForKey("ObjectInfoVisible"), "YES");
    EXPECT_EQ(own.stringForKey("BarcodeInfoVisible"), "YES");
    EXPECT_TRUE(std::filesystem::exists(own.filePath()));
    // No window port is set on this view, so the slide finishes inside the call and the second end
    // already sees the panel as hidden.
    ending.showHideGraphicOpt();  // slid away
    ending.applicationWillTerminate();
    EXPECT_EQ(own.stringForKey("ObjectInfoVisible"), "NO");
    // What is written is read back by the next start.
    Settings again(folder);
    EXPECT_EQ(again.stringForKey("Measurements"), "Centimeters");
    std::filesystem::remove_all(folder);
}

TEST_F(Delegate, TheSidePanelSlidesOnceAtATime) {
    // The window keeps each completion callback instead of calling it, which holds the slide half
    // done until the test runs the callback itself.
    struct SlowWindow : RecordingWindow {
        std::vector<std::function<void()>> slides;
        void showHideGraphicOpt(std::function<void()> onDone) override { slides.push_back(std::move(onDone)); }
    } slow;
    view->setWindowPort(&slow);
    view->showHideGraphicOpt();
    view->showHideGraphicOpt();  // ignored while the first slides
    ASSERT_EQ(slow.slides.size(), 1u);
    EXPECT_TRUE(view->animating());
    // opened() changes when the slide is done, not when it starts, so in between only animating()
    // tells that something is going on.
    EXPECT_FALSE(view->opened());
    slow.slides.front()();
    EXPECT_TRUE(view->opened());
    EXPECT_FALSE(view->animating());
    // slow is a local object, so the view must get the fixture's window back before slow is
    // destroyed, or it would hold a dangling pointer.
    view->setWindowPort(&window);
}

TEST(SupportAddress, NamesTheVersionAsOneParameter) {
    // An empty version leaves the parameter out altogether rather than sending it without a value.
    EXPECT_EQ(RectsView::supportAddress(""), "https://www.example.org/stripwise/support.aspx?id=731952QZ");
    EXPECT_EQ(RectsView::supportAddress("0.1"), "https://www.example.org/stripwise/support.aspx?id=731952QZ&ver=0.1");
    // A version text cannot add parameters of its own.
    EXPECT_EQ(RectsView::supportAddress("1&x=2 b"),
              "https://www.example.org/stripwise/support.aspx?id=731952QZ&ver=1%26x%3D2%20b");
    // rfind with position 0 can match only at the start, so this tests that the address begins
    // with the site's root.
    EXPECT_EQ(RectsView::siteAddress().rfind("https://www.example.org/", 0), 0u);
}

// An About box that notes what the session does to it.
struct RecordingAboutPanel : AboutPanelPort {
    std::vector<std::string> calls;
    void show() override { calls.push_back("show"); }
    void close() override { calls.push_back("close"); }
    void pressLink(PointF) override { calls.push_back("link"); }
};

TEST(AboutSessionTiming, LeftAloneTheBoxClosesAtTheFifthQuietSecond) {
    RecordingAboutPanel panel;
    // The session reads the time through a closure that refers to this variable, so the test moves
    // the clock by assigning to it and never has to wait.
    double now = 0;
    AboutSession session(panel, [&] { return now; });
    session.begin();
    int ticks = 0;
    // The limit of 10 ends the loop even if the box never closes, so a broken session fails the
    // test instead of hanging it.
    while (session.isOpen() && ticks < 10) {
        now += 1;
        session.quietSecond();
        ++ticks;
    }
    // The first quiet second, at 1, marks the start of idleness. At 2, 3 and 4 the box has been
    // idle for 1, 2 and 3 seconds and stays; at 5 it is 4 seconds, more than the 3 allowed, and it
    // closes.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "close"}));
}

TEST(AboutSessionTiming, TheLinkKeepsTheBoxOpenAndAnyOtherInputClosesIt) {
    struct Case {
        const char* name;
        std::function<void(AboutSession&)> input;
        std::vector<std::string> calls;
        bool open;
    };
    const PointF onLink{200, 205}, elsewhere{20, 20};
    const Case cases[] = {
        {"press on the link", [&](AboutSession& s) { s.press(onLink); }, {"show", "link"}, true},
        {"press elsewhere", [&](AboutSession& s) { s.press(elsewhere); }, {"show", "close"}, false},
        {"a key", [](AboutSession& s) { s.key(); }, {"show", "close"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAboutPanel panel;
        AboutSession session(panel, [] { return 0.0; });
        session.begin();
        c.input(session);
        EXPECT_EQ(panel.calls, c.calls);
        EXPECT_EQ(session.isOpen(), c.open);
        // A closed session shows nothing again.
        session.begin();
        session.key();
        // After the link the box is still open, so the key adds a "close": show, link, close make
        // 3. A box that has already closed ignores both calls and stays at 2.
        EXPECT_EQ(panel.calls.size(), c.open ? 3u : 2u);
    }
}

TEST(AboutSessionTiming, PressesOnTheLinkDoNotMoveTheStartOfIdleness) {
    RecordingAboutPanel panel;
    double now = 0;
    AboutSession session(panel, [&] { return now; });
    session.begin();
    now = 1;
    session.quietSecond();      // idle since 1
    now = 2.5;
    session.press({200, 205});  // the link: the box stays, the mark stays at 1
    for (double t : {3.5, 4.0}) {
        now = t;
        session.quietSecond();
        EXPECT_TRUE(session.isOpen()) << t;  // at most 3 seconds since the mark
    }
    now = 4.5;
    // The mark at 1 makes this 3.5 seconds, so the box closes. Had the press at 2.5 moved the
    // mark, only 2 seconds would have passed and it would still be open.
    session.quietSecond();
    EXPECT_FALSE(session.isOpen());
}

TEST(WindowFrameSettings, StoredSizesOutsideTheMinimumOrTheMonitorAreIgnored) {
    Settings settings{std::filesystem::temp_directory_path() / "stripwise-frame-test"};
    const SizeF monitor{1920, 1080};
    EXPECT_FALSE(storedWindowFrame(settings, monitor));
    struct Case {
        int width, height;
        bool maximized;
        bool kept;
    };
    // The rejected sizes are each wrong in a single direction, so each of the four limits is
    // tested alone: 639 and 479 are too small, 1921 and 1081 are one pixel more than the monitor.
    // A size equal to the monitor's is kept.
    const Case cases[] = {
        {800, 600, false, true},    {1920, 1080, true, true}, {639, 600, false, false},
        {800, 479, false, false},   {1921, 800, false, false}, {800, 1081, false, false},
    };
    for (const Case& c : cases) {
        storeWindowFrame(settings, {c.width, c.height, c.maximized});
        const auto frame = storedWindowFrame(settings, monitor);
        EXPECT_EQ(frame.has_value(), c.kept) << c.width << " × " << c.height;
        if (frame) {
            EXPECT_EQ(*frame, (WindowFrame{c.width, c.height, c.maximized}));
        }
    }
    // Not numbers: ignored.
    settings.setObject(PropertyList::makeDictionary({{"Width", "wide"}, {"Height", 700}}), "Stripwise");
    EXPECT_FALSE(storedWindowFrame(settings, monitor));
    // A monitor of unknown size bounds nothing.
    storeWindowFrame(settings, {5000, 4000, false});
    EXPECT_TRUE(storedWindowFrame(settings, {}));
}

}  // namespace
