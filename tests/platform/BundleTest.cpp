/*
 * Tests the strings-table parser, resource lookup in a bundle folder, and the rules for the user's
 * language and folders. The fixture writes a small resource tree into a temporary folder before
 * each of its tests and removes it afterwards. Lookups go from the preferred localisation to
 * English, and localizedString() then turns to the caller's value and the key. Tests that depend
 * on the environment change it through EnvGuard. The last test reads the delivered tables and
 * checks them against one another.
 */
#include "platform/Bundle.h"
#include "platform/StringsTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// English has to stay first: the check of the delivered tables takes its keys on the first pass
// and compares the later languages with them. A language placed before it would be compared with
// an empty set.
const std::vector<std::string> kLanguages{"en", "de", "es", "ru", "zh-Hans"};
const std::vector<std::string> kTables{"Localizable", "UndoStrings", "PrintPanelAccessory"};

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Restores an environment variable when the test ends.
struct EnvGuard {
    std::string name;
    // Without a value here the variable was not set before, which differs from being set to an
    // empty text, so the destructor unsets it.
    std::optional<std::string> old;
    // Copies the old value into a string before changing anything, because setenv may invalidate
    // the pointer from getenv. A null value removes the variable for the guard's lifetime.
    EnvGuard(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }
    ~EnvGuard() {
        if (old) setenv(name.c_str(), old->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(StringsTable, ParsesTheTextForm) {
    std::string error;
    auto table = parseStringsTable(
        "\xEF\xBB\xBF/* header */\n"
        "\"Stroke Object\" = \"Kontur \\\"zeichnen\\\"\"; // trailing\n"
        "Bare_key.1 = \"tab\\there\\nnewline\";\n"
        "\"Alone\";\n"
        "\"Esc\" = \"\\u00e9\\U20AC \\uD83D\\uDE00 \\\\\";\n"
        "\"Dup\" = \"first\";\n\"Dup\" = \"second\";\n"
        "\"Empty\" = \"\";",
        &error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->at("Stroke Object"), "Kontur \"zeichnen\"");
    EXPECT_EQ(table->at("Bare_key.1"), "tab\there\nnewline");
    EXPECT_EQ(table->at("Alone"), "Alone");
    // The surrogate pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which takes
    // four bytes in UTF-8.
    EXPECT_EQ(table->at("Esc"), "\xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80 \\");
    EXPECT_EQ(table->at("Dup"), "second");
    EXPECT_EQ(table->at("Empty"), "");
    EXPECT_EQ(table->size(), 6u);
}

TEST(StringsTable, RejectsMalformedInput) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The message tells a wrong token from missing input: a ';' after '=' is "expected a string",
    // while text that stops there is "unexpected end of input". D800 needs a low surrogate, DC00
    // to DFFF, after it, and 0041 is not one.
    const Case cases[] = {
        {"\"a\" = \"b\"", "expected ';'"},
        {"\"a\" \"b\";", "expected '=' or ';'"},
        {"\"a\" = \"b;", "unterminated string"},
        {"/* open", "unterminated comment"},
        {"\"a\" = ;", "expected a string"},
        {"\"a\" =", "unexpected end of input"},
        {"\"a\" = \"\\u12\";", "bad \\u escape"},
        {"\"a\" = \"\\uD800\\u0041\";", "bad surrogate pair"},
        {"= \"b\";", "expected a string"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseStringsTable(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(parseStringsTable("\"a\" = \"b\";\n\n\"c\" = d e;", &error));
    EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
}

struct BundleFixture : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("stripwise-bundle-" + std::to_string(::getpid()));
    // Declared after root because members are initialised in that order. The bundle is built
    // before SetUp() writes the files, so lookups have to see a folder filled later.
    Bundle bundle{root};
    void SetUp() override {
        // Clears what an aborted run with the same process id may have left.
        fs::remove_all(root);
        writeText(root / "AveryA4.txt", "x");
        writeText(root / "images" / "tool.png", "x");
        writeText(root / "en.lproj" / "Localizable.strings", "\"Inches\" = \"Inches\";\n\"Only English\" = \"Only English\";\n");
        writeText(root / "en.lproj" / "UndoStrings.strings", "\"Fit Image\" = \"Fit Image\";\n");
        writeText(root / "en.lproj" / "help.htm", "x");
        writeText(root / "de.lproj" / "Localizable.strings", "\"Inches\" = \"Zoll\";\n");
        // Broken on purpose, so that a table which exists but fails to parse can be tested for the
        // fallback to English.
        writeText(root / "de.lproj" / "UndoStrings.strings", "broken = ;\n");
        writeText(root / "zh-Hans.lproj" / "Localizable.strings", "\"Inches\" = \"英寸\";\n");
        fs::create_directories(root / "notalanguage");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(BundleFixture, FindsResourcesByNameTypeAndLocalisation) {
    bundle.setPreferredLocalization("de");
    EXPECT_EQ(bundle.pathForResource("AveryA4", "txt"), root / "AveryA4.txt");
    EXPECT_EQ(bundle.pathForResource("AveryA4.txt", ""), root / "AveryA4.txt");
    EXPECT_EQ(bundle.pathForResource("tool", "png", "images"), root / "images" / "tool.png");
    EXPECT_EQ(bundle.pathForResource("help", "htm"), root / "en.lproj" / "help.htm");  // falls back to English
    EXPECT_EQ(bundle.pathForResource("Localizable", "strings"), root / "de.lproj" / "Localizable.strings");
    EXPECT_EQ(bundle.pathForResource("Localizable", "strings", {}, "zh-Hans"),
              root / "zh-Hans.lproj" / "Localizable.strings");
    EXPECT_FALSE(bundle.pathForResource("missing", "txt"));
    // Names that would leave the resources folder are refused.
    EXPECT_FALSE(bundle.pathForResource("../AveryA4", "txt", "images"));
    // This path leads back to the bundle's own folder, where AveryA4.txt does exist, so the
    // missing result comes from refusing ".." and not from an absent file.
    EXPECT_FALSE(bundle.pathForResource("AveryA4", "txt", "../" + root.filename().string()));
    EXPECT_FALSE(bundle.pathForResource("Localizable", "strings", {}, "../de.lproj/.."));
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"de", "en", "zh-Hans"}));
}

TEST_F(BundleFixture, ImageResourceTakesTheBackgroundFormBeforeTheScale) {
    for (const char* file : {"plain.png", "plain@2x.png", "glyph.png", "glyph_dark.png", "glyph@2x.png",
                             "both.png", "both@2x.png", "both_dark.png", "both_dark@2x.png", "_dark.png"})
        writeText(root / "images" / file, "x");
    struct Case {
        const char* name;
        bool dark;
        int scale;
        const char* file;  // nullptr: none found
        int foundScale;
    };
    const Case cases[] = {
        {"plain", false, 1, "plain.png", 1},
        {"plain", false, 2, "plain@2x.png", 2},
        {"plain", true, 2, "plain@2x.png", 2},  // no dark form: the light one
        {"glyph", true, 1, "glyph_dark.png", 1},
        {"glyph", true, 2, "glyph_dark.png", 1},  // a light glyph at 2x would vanish on dark
        {"glyph", false, 2, "glyph@2x.png", 2},
        {"glyph", false, 0, "glyph.png", 1},
        {"both", true, 3, "both_dark@2x.png", 2},
        {"missing", true, 2, nullptr, 0},
        {"", true, 1, nullptr, 0},  // would otherwise find "_dark.png"
        {".", false, 1, nullptr, 0},
        {"../images/plain", false, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.dark ? " dark " : " light ") + std::to_string(c.scale));
        auto found = bundle.imageResource(c.name, c.dark, c.scale);
        if (!c.file) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, root / "images" / c.file);
        EXPECT_EQ(found->scale, c.foundScale);
    }
}

TEST_F(BundleFixture, LocalizedStringFallsBackToEnglishThenValueThenKey) {
    bundle.setPreferredLocalization("de");
    EXPECT_EQ(bundle.localizedString("Inches", ""), "Zoll");
    EXPECT_EQ(bundle.localizedString("Only English", ""), "Only English");
    EXPECT_EQ(bundle.localizedString("Unknown", ""), "Unknown");
    EXPECT_EQ(bundle.localizedString("Unknown", "Fallback"), "Fallback");
    // The German undo table is unreadable: English answers.
    EXPECT_EQ(bundle.localizedString("Fit Image", "", "UndoStrings"), "Fit Image");
    EXPECT_EQ(bundle.localizedString("Inches", "", "NoSuchTable"), "Inches");
    // Followed literally, this name would reach the German table and answer "Zoll"; the key coming
    // back shows that it was refused.
    EXPECT_EQ(bundle.localizedString("Inches", "", "../de.lproj/Localizable"), "Inches");

    bundle.setPreferredLocalization("zh");
    // The bare language code matches the folder with a script suffix, and the folder's name is
    // what is reported.
    EXPECT_EQ(bundle.preferredLocalization(), "zh-Hans");
    EXPECT_EQ(bundle.localizedString("Inches"), "英寸");
    bundle.setPreferredLocalization("fr");  // no folder: English
    EXPECT_EQ(bundle.preferredLocalization(), "en");
    EXPECT_EQ(bundle.localizedString("Inches"), "Inches");
}

TEST_F(BundleFixture, PreferredLocalisationFollowsTheSystemLocale) {
    // LC_ALL outranks LC_MESSAGES and LANG, so one guard settles the language whatever the machine
    // uses; de_AT is cut to de, which has a folder.
    EnvGuard all("LC_ALL", "de_AT.UTF-8");
    bundle.setPreferredLocalization("");
    EXPECT_EQ(bundle.preferredLocalization(), "de");
    EXPECT_EQ(bundle.localizedString("Inches"), "Zoll");
}

TEST(Bundle, SystemLanguageCodeFromTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "sr@latin", "sr"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru"},
        {"es_ES", "ru_RU.UTF-8", "de_DE.UTF-8", "es"},
        {"", "", "ES_es", "es"},
        {nullptr, nullptr, "1234", "en"},
    };
    for (const auto& c : cases) {
        // Sets or removes all three variables in every case, so that nothing from the machine's
        // own locale gets in. With es_ES, ru_RU and de_DE given together the answer is es, as
        // LC_ALL comes first.
        EnvGuard a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        EXPECT_EQ(systemLanguageCode(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
}

TEST(Bundle, UserFoldersFollowTheBaseDirectoryRules) {
    EnvGuard home("HOME", "/home/someone");
    {
        EnvGuard config("XDG_CONFIG_HOME", "/x/config"), data("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(userConfigFolder(), fs::path("/x/config"));
        EXPECT_EQ(applicationSupportFolder(), fs::path("/x/data/Morrowfields/Stripwise"));
    }
    EnvGuard config("XDG_CONFIG_HOME", "relative/ignored"), data("XDG_DATA_HOME", nullptr);
    // The XDG rules allow absolute paths only, so a relative value counts as unset and
    // $HOME/.config is used.
    EXPECT_EQ(userConfigFolder(), fs::path("/home/someone/.config"));
    EXPECT_EQ(userDataFolder(), fs::path("/home/someone/.local/share"));
    EXPECT_TRUE(fs::is_directory(temporaryFolder()));
}

// The delivered tables: every language holds the same keys, and no value is empty.
TEST(Bundle, DeliveredTablesAgreeInEveryLanguage) {
    Bundle& bundle = Bundle::main();
    ASSERT_FALSE(bundle.resourcePath().empty());
    for (const auto& lang : kLanguages)
        ASSERT_TRUE(fs::is_directory(bundle.resourcePath() / (lang + ".lproj"))) << lang;
    for (const auto& name : kTables) {
        std::set<std::string> englishKeys;
        for (const auto& lang : kLanguages) {
            auto path = bundle.pathForResource(name, "strings", {}, lang);
            ASSERT_TRUE(path) << lang << "/" << name;
            std::ifstream in(*path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            std::string error;
            auto table = parseStringsTable(text, &error);
            ASSERT_TRUE(table) << *path << ": " << error;
            std::set<std::string> keys;
            for (const auto& [key, value] : *table) {
                keys.insert(key);
                EXPECT_FALSE(value.empty()) << lang << "/" << name << ": " << key;
            }
            if (lang == "en") englishKeys = keys;
            else EXPECT_EQ(keys, englishKeys) << lang << "/" << name;
        }
    }
    // A separate bundle on the same folder, so the language chosen here does not change the shared
    // Bundle::main().
    Bundle german(bundle.resourcePath());
    german.setPreferredLocalization("de");
    EXPECT_EQ(german.localizedString("Centimeters"), "Zentimeter");
    EXPECT_EQ(german.localizedString("Labels Range", "", "PrintPanelAccessory"), "Etikettenbereich");
}

}  // namespace
