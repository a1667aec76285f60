// The About box's texts and its link: what it reads, what a press on the
// link opens, and which presses land on it.

#include "panels/AboutBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingUri : UriPort {
    std::vector<std::string> opened;
    void showUri(const std::string& uri) override { opened.push_back(uri); }
};

TEST(AboutBox, TextsAndTheLink) {
    EXPECT_EQ(AboutBox::versionText("0.1"), "version 0.1");
    EXPECT_EQ(AboutBox::versionText(""), "version last");
    EXPECT_EQ(AboutBox::linkText(), "www.example.org");

    AboutBox box;
    box.pressLink();  // without a port nothing opens, nothing breaks
    RecordingUri uri;
    box.setUriPort(&uri);
    box.pressLink();
    EXPECT_EQ(uri.opened, std::vector<std::string>{"https://www.example.org"});
}

TEST(AboutBox, PressesOnTheLink) {
    struct Case {
        PointF point;
        bool onLink;
    };
    const Case cases[] = {
        {{92, 196}, true},       // its top-left corner
        {{312.9, 215.9}, true},  // just inside its bottom-right corner
        {{202, 206}, true},
        {{91.9, 206}, false},
        {{313, 206}, false},
        {{202, 195.9}, false},
        {{202, 216}, false},
        {{202, 178}, false},  // the version's line
        {{0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutBox::linkContains(c.point), c.onLink) << c.point.x << ", " << c.point.y;
}

}  // namespace
