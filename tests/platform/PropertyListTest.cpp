#include "platform/PropertyList.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyListXml, ReadsDocumentShapedXml) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Name</key>
	<string>A &amp; B</string>
	<key>Count</key>
	<integer>-42</integer>
	<key>Scale</key>
	<real>2.5</real>
	<key>On</key>
	<true/>
	<key>Blob</key>
	<data>AAEC/w==</data>
	<key>When</key>
	<date>2001-01-01T00:01:00Z</date>
	<key>List</key>
	<array><string>x</string><dict/></array>
</dict>
</plist>)";
    std::string error;
    auto p = PropertyList::parse(std::string_view(xml), &error);
    ASSERT_TRUE(p) << error;
    EXPECT_TRUE(p->isDictionary());
    EXPECT_EQ(p->getString("Name"), "A & B");
    EXPECT_EQ(p->getInteger("Count"), -42);
    EXPECT_DOUBLE_EQ(p->getReal("Scale"), 2.5);
    EXPECT_TRUE(p->getBool("On"));
    EXPECT_EQ(p->getData("Blob"), (PlistData{0, 1, 2, 255}));
    EXPECT_EQ(p->getDate("When")->seconds, 60.0);
    ASSERT_NE(p->getArray("List"), nullptr);
    EXPECT_EQ(p->getArray("List")->size(), 2u);
    EXPECT_EQ(p->asDictionary().keys(), (std::vector<std::string>{"Name", "Count", "Scale", "On", "Blob", "When", "List"}));
    auto again = p->toXml(&error);
    ASSERT_TRUE(again) << error;
    auto back = PropertyList::parse(*again, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, *p);
}

}  // namespace
