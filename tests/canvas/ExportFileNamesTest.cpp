// Names of export files: the sequence's file names with their 255-byte limit,
// and the extension a chosen format adds to a typed name.

#include "canvas/ExportFileNames.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace {

bool isWholeUtf8(const std::string& text) {
    // Every character whole: re-cutting at the full length keeps everything,
    // and no continuation byte opens the text.
    return utf8SafeCut(text, text.size()) == text.size() &&
           (text.empty() || (static_cast<unsigned char>(text[0]) & 0xC0) != 0x80);
}

}  // namespace

TEST(ExportFileNamesTest, SequenceNames) {
    struct Case {
        const char* prefix;
        std::string text;
        bool useText;
        std::int64_t record;
        const char* extension;
        std::string expected;
    };
    const Case cases[] = {
        {"Untitled", "", false, 1, "png", "Untitled1.png"},
        {"Untitled", "", false, 5, "png", "Untitled5.png"},
        {"", "", false, 12, "jpeg", "12.jpeg"},
        {"lot-", cleanedBarcodeText("12/34|56"), true, 1, "pdf", "lot-1234.pdf"},
        {"", cleanedBarcodeText("12/34|56"), true, 1, "eps", "1234.eps"},
        // Nothing left of the text and no prefix: the record number.
        {"", cleanedBarcodeText("/|abc"), true, 7, "png", "7.png"},
        {"pre", cleanedBarcodeText("|abc"), true, 7, "png", "pre.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sequenceFileName(c.prefix, c.text, c.useText, c.record, c.extension), c.expected) << c.expected;
}

TEST(ExportFileNamesTest, EveryStrippedCharacterLeavesTheName) {
    for (char c : kStrippedNameCharacters) {
        const std::string text = std::string("a") + c + "b";
        // "|" ends the text instead.
        EXPECT_EQ(cleanedBarcodeText(text), c == '|' ? "a" : "ab") << static_cast<int>(c);
    }
    EXPECT_EQ(cleanedPrefix(std::string("a/b\0c", 5)), "abc");
    EXPECT_EQ(cleanedPrefix("a:b*c"), "a:b*c");
}

TEST(ExportFileNamesTest, LongNamesStayWithin255BytesOnCharacterBoundaries) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "\xC3\xA9";  // é: 300 bytes
    std::string prefix;
    for (int i = 0; i < 100; ++i) prefix += "\xE2\x82\xAC";  // €: 300 bytes
    struct Case {
        std::string prefix;
        bool useText;
        const char* why;
    };
    const Case cases[] = {
        {"Untitled", true, "long text: its leading characters go"},
        {prefix, true, "long prefix: cut at its end, little room for the text"},
        {prefix, false, "long prefix before a record number"},
    };
    for (const Case& c : cases) {
        const std::string name = sequenceFileName(c.prefix, text, c.useText, 3, "png");
        EXPECT_LE(name.size(), kMaxFileNameBytes) << c.why;
        EXPECT_GE(name.size(), kMaxFileNameBytes - 3) << c.why;
        EXPECT_TRUE(name.ends_with(".png")) << c.why;
        EXPECT_TRUE(isWholeUtf8(name)) << c.why;
    }
    // The text keeps its end; the prefix keeps its start.
    const std::string named = sequenceFileName("Untitled", text, true, 3, "png");
    EXPECT_TRUE(named.starts_with("Untitled\xC3\xA9"));
    const std::string cut = sequenceFileName(prefix, text, true, 3, "png");
    EXPECT_TRUE(cut.starts_with("\xE2\x82\xAC"));
    // 249 bytes of prefix leave room for one character of the text.
    EXPECT_TRUE(cut.ends_with("\xE2\x82\xAC\xC3\xA9.png"));

    const std::string proposal = exportNameFromText("x" + text, "jpeg");
    EXPECT_LE(proposal.size() + 5, kMaxFileNameBytes);
    EXPECT_TRUE(isWholeUtf8(proposal));
}

// The format's extension is added; another format's extension is replaced by
// it, an extension no format knows is kept.
TEST(ExportFileNamesTest, FormatExtensionIsAddedOrReplacesAnotherFormats) {
    struct Case {
        const char* path;
        int tag;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/label", 4, "/tmp/label.png"},
        {"/tmp/label.png", 4, "/tmp/label.png"},
        {"/tmp/label.PNG", 4, "/tmp/label.PNG"},
        {"/tmp/label.png", 0, "/tmp/label.jpeg"},
        {"/tmp/label.jpg", 0, "/tmp/label.jpg"},
        {"/tmp/label.JPEG", 0, "/tmp/label.JPEG"},
        {"/tmp/label.tif", 2, "/tmp/label.tif"},
        {"/tmp/label.tif", 4, "/tmp/label.png"},
        {"/tmp/Untitled.pdf", 0, "/tmp/Untitled.jpeg"},
        {"/tmp/label.png", 7, "/tmp/label.pdf"},
        {"/tmp/label.JPG", 3, "/tmp/label.gif"},
        {"/tmp/label.HEIC", 1, "/tmp/label.jp2"},
        {"/tmp/label.Jp2", 5, "/tmp/label.bmp"},
        {"/tmp/label.eps", 6, "/tmp/label.icns"},
        {"/tmp/label.icns", 8, "/tmp/label.eps"},
        {"/tmp/label.tiff", 9, "/tmp/label.heic"},
        {"/tmp/label.gif", 2, "/tmp/label.tiff"},
        {"/tmp/label.bmp", 4, "/tmp/label.png"},
        {"/tmp/label.jpeg.png", 7, "/tmp/label.jpeg.pdf"},  // only the last extension
        {"/tmp/label.v2", 7, "/tmp/label.v2.pdf"},          // unknown: kept
        {"/tmp/label.pdfx", 7, "/tmp/label.pdfx.pdf"},
        {"/tmp/label.", 7, "/tmp/label..pdf"},
        {"/tmp/.png", 7, "/tmp/.png.pdf"},  // the whole name is never dropped
        {"/tmp/a.png/label", 7, "/tmp/a.png/label.pdf"},  // a folder's dot is no extension
        {"/tmp/label", 1, "/tmp/label.jp2"},
        {"/tmp/label", 6, "/tmp/label.icns"},
        {"/tmp/label", 7, "/tmp/label.pdf"},
        {"/tmp/label", 8, "/tmp/label.eps"},
        {"/tmp/label", 9, "/tmp/label.heic"},
        {"/tmp/labelpdf", 7, "/tmp/labelpdf.pdf"},
        {"/tmp/.pdf/label", 7, "/tmp/.pdf/label.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(pathWithExportExtension(c.path, c.tag), c.expected) << c.path << " " << c.tag;
}
