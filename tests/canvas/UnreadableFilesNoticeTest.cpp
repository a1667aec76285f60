// The user's settings and custom formats that could not be read at start-up
// are named once, at the end of the launch: which file, where it was kept
// and why it could not be read. Files that read well, or that are missing,
// give no notice.

#include "FakePorts.h"
#include "labelstock/FormatListsFakes.h"

#include "labelstock/LabelFormatLists.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(UnreadableFilesNotice, NamesEachUnreadFileAndWhereItWasKeptOnce) {
    struct Case {
        const char* what;
        const char* settingsBytes;  // nullptr: no file
        const char* customBytes;
        bool earlierCustomCopy;
        std::vector<std::string> named;  // file names the notice holds, in order
    };
    const Case cases[] = {
        {"no files", nullptr, nullptr, false, {}},
        {"files that read well", "<plist><dict/></plist>", "<plist><dict/></plist>", false, {}},
        {"the settings truncated", "<plist><dict><key>Measu", nullptr, false,
         {"Settings.plist", "Settings.plist.unreadable"}},
        {"the custom formats truncated, an earlier copy kept", nullptr, "bplist00\x01", true,
         {"custom.plist", "custom.plist.unreadable-2"}},
        {"both", "<plist><dict><key>Measu", "bplist00\x01", false,
         {"Settings.plist", "Settings.plist.unreadable", "custom.plist", "custom.plist.unreadable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsFolder settingsFolder;
        StockFolder stock;
        writeSampleStock(stock.path);
        const fs::path customFile = stock.path / "custom.plist";
        if (c.settingsBytes) std::ofstream(settingsFolder.path / "Settings.plist") << c.settingsBytes;
        if (c.customBytes) std::ofstream(customFile, std::ios::binary) << c.customBytes;
        if (c.earlierCustomCopy) std::ofstream(stock.path / "custom.plist.unreadable") << "earlier";

        Settings settings(settingsFolder.path);
        UndoManager undo;
        RectsView view(undo, settings);
        RecordingDialogs dialogs;
        view.setDialogPort(&dialogs);
        LabelFormatLists lists(std::make_unique<DataSource>(stock.path), std::make_unique<CustomDataSource>(customFile),
                               settings);
        FakeFormatListsPort port(lists.dataSource());
        lists.setPort(&port);
        view.setLabelFormatLists(&lists);
        lists.loadLists();

        EXPECT_TRUE(dialogs.alerts.empty()) << "nothing is said before the launch ends";
        view.applicationDidFinishLaunching();
        view.applicationDidFinishLaunching();
        view.reportUnreadableFiles();
        if (c.named.empty()) {
            EXPECT_TRUE(dialogs.alerts.empty());
        } else {
            ASSERT_EQ(dialogs.alerts.size(), 1u);
            EXPECT_EQ(dialogs.alerts[0].first, "Some of your files could not be read.");
            const std::string& message = dialogs.alerts[0].second;
            std::size_t at = 0;
            for (const std::string& name : c.named) {
                const fs::path folder = name.starts_with("Settings") ? settingsFolder.path : stock.path;
                const std::size_t found = message.find((folder / name).string() + (name.ends_with("plist") ? " " : "."), at);
                EXPECT_NE(found, std::string::npos) << name << " in:\n" << message;
                if (found != std::string::npos) at = found;
            }
            // The reason each file was refused, in parentheses on its own line.
            std::size_t reasons = 0;
            for (std::size_t p = message.find("\n("); p != std::string::npos; p = message.find("\n(", p + 1)) ++reasons;
            EXPECT_EQ(reasons, c.named.size() / 2);
        }
        if (c.earlierCustomCopy) {
            EXPECT_EQ(fileBytes(stock.path / "custom.plist.unreadable"), "earlier");
        }
        view.setLabelFormatLists(nullptr);
    }
}

}  // namespace
