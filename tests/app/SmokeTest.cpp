// Starts the real application under the test display (xvfb-run), checks the
// window and quits.

#include "app/Application.h"
#include "app/MainWindow.h"
#include "localisation/Language.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the application with args; once the window is up, runs check and quits.
int runApplication(std::vector<std::string> args, ApplicationDelegate* delegate,
                   const std::function<void(Application&)>& check, bool quitAfterCheck = true) {
    auto app = Application::create(/*nonUnique=*/true);
    if (delegate) app->setDelegate(delegate);
    // Connected before run(), because the window is only added while the application runs. The
    // lambdas here capture by reference, which holds because run() does not return until the loop
    // is done.
    app->signal_window_added().connect([&](Gtk::Window* window) {
        window->signal_map().connect([&] {
            // The check waits 50 ms after mapping and then runs from the main loop, not from
            // inside the map signal. Each mapping schedules its own check.
            Glib::signal_timeout().connect_once(
                [&] {
                    // A failed ASSERT inside check returns from check alone, so the quit request
                    // below still follows and the run ends.
                    check(*app);
                    if (quitAfterCheck) app->requestQuit();
                },
                50);
        });
    });
    // A watchdog, so that a window that never shows fails the test instead of hanging it.
    sigc::connection watchdog = Glib::signal_timeout().connect_seconds(
        [&] {
            ADD_FAILURE() << "the window did not show";
            app->quit();
            return false;
        },
        20);
    // Callers pass only what follows the program name: two paths become an argc of 3. This
    // insertion has to come before the pointers are taken, since it moves the strings.
    args.insert(args.begin(), "stripwise");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until run() returns.
    for (auto& a : args) argv.push_back(a.data());
    int status = app->run(static_cast<int>(argv.size()), argv.data());
    // A timer left connected would fire in a later test's main loop, with references to this
    // call's locals.
    watchdog.disconnect();
    return status;
}

TEST(Application, StartsIntoOneUntitledWindowAndQuits) {
    // Filled in while the window exists and compared after the run. The starting values fail the
    // expectations if the check never runs.
    std::string title;
    bool drawingArea = false, visible = false;
    int status = runApplication({}, nullptr, [&](Application& app) {
        ASSERT_NE(app.mainWindow(), nullptr);
        EXPECT_EQ(app.get_windows().size(), 1u);
        title = app.mainWindow()->get_title();
        visible = app.mainWindow()->get_visible();
        // Visible is only the widget's flag; mapped means that its parents are shown too.
        drawingArea = app.mainWindow()->canvasArea().get_mapped();
        EXPECT_TRUE(app.hasFinishedLaunching());
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(drawingArea);
    EXPECT_EQ(title, "Stripwise::" + localizedText("Untitled"));
}

TEST(Application, TitleFollowsTheInterfaceLanguage) {
    Language::setLanguage("de");
    ASSERT_EQ(Language::language(), "de");
    std::string title;
    // The title is copied during the run, because the language is back to "en" by the time run()
    // has returned.
    runApplication({}, nullptr, [&](Application& app) { title = app.mainWindow()->get_title(); });
    EXPECT_EQ(title, "Stripwise::Unbenannt");
    EXPECT_EQ(Language::language(), "en");  // the language service is cleaned at termination
}

TEST(Application, FilesFromTheDesktopReachTheDelegateBeforeLaunchEnds) {
    struct Delegate : RecordingApplicationDelegate {
        std::vector<std::string> calls;
        void applicationWillFinishLaunching() override { calls.push_back("will"); }
        void openFile(const std::string& path, Reply reply) override {
            calls.push_back("open");
            // Passed on to the base class so that openedFiles is filled as well as the order of
            // calls.
            RecordingApplicationDelegate::openFile(path, std::move(reply));
        }
        void applicationDidFinishLaunching() override {
            calls.push_back("did");
            RecordingApplicationDelegate::applicationDidFinishLaunching();
        }
        void applicationWillTerminate() override { calls.push_back("terminate"); }
    } delegate;
    // The space in the first path shows that one argument stays one file.
    runApplication({"/tmp/first label.stwd", "/tmp/second.stwd"}, &delegate, [](Application&) {});
    EXPECT_EQ(delegate.openedFiles, (std::vector<std::string>{"/tmp/first label.stwd", "/tmp/second.stwd"}));
    EXPECT_TRUE(delegate.openedAtLaunch);
    // One "open" for each path, both between "will" and "did"; "terminate" comes from the helper's
    // quit request.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"will", "open", "open", "did", "terminate"}));
}

TEST(Application, MainLoopClosesTheUndoGroupOfEachEvent) {
    // -1 means not measured yet; the waiting loop below runs until levelAfter is no longer
    // negative.
    int levelInside = -1, levelAfter = -1;
    size_t steps = 0;
    runApplication({}, nullptr, [&](Application& app) {
        UndoManager& undo = app.mainWindow()->undoManager();
        undo.removeAllActions();  // the default barcode's step
        int value = 0;
        // Two registrations within one event: they must share a group and so count as one undo
        // step, not two.
        undo.registerUndo(&value, [] {});
        undo.registerUndo(&value, [] {});
        levelInside = undo.groupingLevel();
        // A default-priority callback runs after the high-priority end of the event.
        Glib::signal_idle().connect_once([&] {
            // Reached through the nested loop iteration below, while check is still on the stack,
            // so the locals it writes to are alive.
            levelAfter = undo.groupingLevel();
            steps = undo.undoCount();
        });
        // Let the loop run once more before quitting.
        auto loop = Glib::MainContext::get_default();
        while (levelAfter < 0) loop->iteration(true);
    });
    EXPECT_EQ(levelInside, 1);
    EXPECT_EQ(levelAfter, 0);
    EXPECT_EQ(steps, 1u);
}

TEST(Application, ClosingTheWindowAsksTheDelegateAndEndsTheApplication) {
    struct Delegate : RecordingApplicationDelegate {
        int asked = 0;
        bool terminated = false;
        // The first request gives 1 > 1, a refusal; the second gives 2 > 1, an acceptance.
        void applicationShouldTerminate(Reply reply) override { reply(++asked > 1); }  // refuses once
        void applicationWillTerminate() override { terminated = true; }
    } delegate;
    bool stillOpen = false;
    // The helper must not request a quit here: the end has to come from the second close alone. If
    // it did not, the watchdog would fail the test after 20 seconds.
    int status = runApplication({}, &delegate, [&](Application& app) {
        app.mainWindow()->close();  // refused: the window stays
        stillOpen = app.mainWindow()->get_visible();
        app.mainWindow()->close();  // accepted: the last window goes, the application ends
    }, /*quitAfterCheck=*/false);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_TRUE(delegate.terminated);
}

}  // namespace
