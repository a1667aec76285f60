/*
 * Collects what logMessage and logText send to the "Stripwise" GLib domain through a temporary
 * handler, then compares the captured strings.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

namespace {

TEST(Log, MessagesGoToTheStripwiseDomainFormattedInFull) {
    std::vector<std::string> messages;
    guint handler = g_log_set_handler(
        "Stripwise", G_LOG_LEVEL_MASK,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
            static_cast<std::vector<std::string>*>(data)->push_back(message);
        },
        &messages);
    // 5000 characters must arrive uncut, so formatting into a small fixed buffer would fail.
    std::string longText(5000, 'x');
    logMessage("Cannot read %s: %d%%", "custom.plist", 42);
    logMessage("%s", longText.c_str());
    // logText takes finished text, so its percent signs are not format directives.
    logText("100% kept as %s");
    g_log_remove_handler("Stripwise", handler);

    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Cannot read custom.plist: 42%");
    EXPECT_EQ(messages[1], longText);
    EXPECT_EQ(messages[2], "100% kept as %s");
}

}  // namespace
