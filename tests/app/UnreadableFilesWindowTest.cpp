// A program started on a truncated settings file and a truncated custom
// formats file tells the user once its window is on screen: one alert, on the
// window and above it, naming both files and where each was kept.
//
// The shared settings are read once per process, so each start runs in a
// process of its own (a death test's child), on files written there first.

#include "GuiDriver.h"

#include "labelstock/CustomDataSource.h"
#include "localisation/Language.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::vector<Gtk::MessageDialog*> alertsTitled(const std::string& title) {
    std::vector<Gtk::MessageDialog*> alerts;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* alert = dynamic_cast<Gtk::MessageDialog*>(w);
            alert && alert->get_mapped() && alert->property_text().get_value().raw() == title)
            alerts.push_back(alert);
    return alerts;
}

// Starts the program on the two damaged files and checks the notice; the
// exit code says whether every check held (the reasons go to standard error).
[[noreturn]] void startOnDamagedFiles(const std::string& language) {
    const fs::path settingsFile = Settings::defaultFolder() / "Settings.plist";
    const fs::path customFile = CustomDataSource::defaultFile();
    fs::create_directories(settingsFile.parent_path());
    fs::create_directories(customFile.parent_path());
    std::ofstream(settingsFile) << "<?xml version=\"1.0\"?><plist><dict><key>Measurements</key><str";
    std::ofstream(customFile, std::ios::binary) << "bplist00\xd1\x01\x02";
    std::string problems;
    auto check = [&](bool holds, const std::string& what) {
        if (!holds) problems += what + "\n";
    };
    {
        std::optional<InLanguage> inLanguage;
        if (language != "en") inLanguage.emplace(language);
        runWindowTest([&](GuiSession& s) {
            const std::string title = localizedText("Some of your files could not be read.");
            std::vector<Gtk::MessageDialog*> alerts;
            check(s.waitUntil([&] { return !(alerts = alertsTitled(title)).empty(); }, 10000), "no alert: " + title);
            if (alerts.empty()) return;
            s.settle(300);
            alerts = alertsTitled(title);
            check(alerts.size() == 1, "more than one alert");
            Gtk::MessageDialog& alert = *alerts.front();
            check(s.window().get_mapped(), "the window is not on screen");
            check(alert.get_transient_for() == &s.window(), "the alert is not the window's");
            check(GuiSession::isStackedAbove(alert, s.window()), "the alert lies beneath the window");
            const std::string message = alert.property_secondary_text().get_value().raw();
            for (const fs::path& named : {settingsFile, fs::path(settingsFile.string() + ".unreadable"), customFile,
                                          fs::path(customFile.string() + ".unreadable")})
                check(message.find(named.string()) != std::string::npos, named.string() + " not named in: " + message);
            check(fs::exists(settingsFile.string() + ".unreadable") && fs::exists(customFile.string() + ".unreadable"),
                  "a damaged file was not kept");
            s.screenshot("unreadable-files-" + language + "-light");
            if (language == "en") {
                s.setDark(true);
                s.screenshot("unreadable-files-" + language + "-dark");
                s.setDark(false);
            }
            s.clickButtonLabelled(alert, localizedText("Close"));
            check(s.waitUntil([&] { return alertsTitled(title).empty(); }), "Close did not end the alert");
            // Once: nothing comes back.
            s.settle(300);
            check(alertsTitled(title).empty(), "the alert came again");
        });
    }
    if (::testing::Test::HasFailure()) problems += "the window test failed\n";
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(problems.empty() ? 0 : 1);
}

TEST(UnreadableFilesWindow, DamagedSettingsAndCustomFormatsAreNamedOnceTheWindowIsUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        EXPECT_EXIT(startOnDamagedFiles(language), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
