/*
 * Checks Language, which loads one table of texts per language folder and looks texts up by key,
 * and the controls that re-title themselves from it. A call to setLanguage loads the table and
 * sends RefreshLanguageNotification, on which the controls registered in awakeFromNib look up
 * their keys again. The main bundle, Language and the notification centre are shared by the
 * process, so the fixture points the bundle at a small folder of its own and undoes this after
 * each test. The last test reads the delivered tables instead.
 */
#include "localisation/Language.h"
#include "localisation/LocalizedControl.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ASSERT_TRUE needs a function that returns void and leaves only this helper. SetUp therefore runs
// on after a failed write, but gtest then skips the test body.
void writeTable(const fs::path& folder, std::initializer_list<PlistDictionary::Entry> entries) {
    fs::create_directories(folder);
    ASSERT_TRUE(PropertyList::makeDictionary(entries).writeFile(folder / "strings.plist", PlistFormat::Xml));
}

// A resources folder of our own for the main bundle, restored afterwards.
struct LanguageFixture : ::testing::Test {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("stripwise-language-" + std::to_string(::getpid()));
    fs::path saved;
    int refreshes = 0;
    // Counts the notifications sent by Language. The callback writes through this, so the token is
    // a member and lives no longer than the fixture.
    ObserverToken watcher = NotificationCenter::defaultCenter().addObserver(
        RefreshLanguageNotification, Language::sender(), [this](const Notification&) { ++refreshes; });

    void SetUp() override {
        Language::language();  // let the first-use initialisation happen on the real resources
        saved = Bundle::main().resourcePath();
        // A run that was broken off may have left a folder under the same process id.
        fs::remove_all(root);
        // The English table holds just two keys, so that other keys can be looked up in it without
        // success.
        writeTable(root / "en.lproj", {{"Label Formats", "Label Formats"}, {"Close", "Close"}});
        // "Schließen" is both a text and a key here, which lets a test see when a control uses its
        // translated title as its next key. "Numbers" holds an array to stand for an entry that is
        // no text.
        writeTable(root / "de.lproj", {{"Label Formats", "Etikettenformate"},
                                       {"Close", "Schließen"},
                                       {"Schließen", "Zumachen"},
                                       {"File", "Ablage"},
                                       {"Open", "Öffnen"},
                                       {"Recent", "Zuletzt"},
                                       {"Clear", "Leeren"},
                                       {"Name", "Name eingeben"},
                                       {"Numbers", PropertyList::makeArray({1, 2})},
                                       {"Tab", "Reiter"}});
        writeTable(root / "zh-Hans.lproj", {{"Close", "关闭"}});
        fs::create_directories(root / "ru.lproj");  // folder without a table
        fs::create_directories(root / "es.lproj");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(root / "es.lproj" / "strings.plist") << "<plist><dict><key>broken";
        Bundle::main().setResourcePath(root);
        // Drops what was loaded from the real resources, so that each test starts without a table
        // and with "en" as its language.
        Language::clean();
        // Tests count only the notifications of their own setLanguage calls.
        refreshes = 0;
    }
    void TearDown() override {
        // No text from the temporary folder may remain loaded once the folder is gone.
        Language::clean();
        Bundle::main().setResourcePath(saved);
        fs::remove_all(root);
    }
};

TEST_F(LanguageFixture, KeysThatAreNotTextGiveNothing) {
    // Both states matter: without a table a valid key answers itself, so a null or empty key has
    // to be refused before that rule applies.
    for (bool loaded : {false, true}) {
        if (loaded) Language::setLanguage("de");
        EXPECT_FALSE(Language::stringForKey(static_cast<const char*>(nullptr))) << loaded;
        EXPECT_FALSE(Language::stringForKey(PropertyList(42))) << loaded;
        EXPECT_FALSE(Language::stringForKey(PropertyList())) << loaded;
        EXPECT_FALSE(Language::stringForKey("")) << loaded;
        EXPECT_FALSE(languageStringForKey(std::string())) << loaded;
    }
    EXPECT_EQ(Language::stringForKey(PropertyList("Close")), "Schließen");
}

TEST_F(LanguageFixture, WithoutATableKeysAnswerThemselves) {
    EXPECT_EQ(Language::language(), "en");  // after clean
    // With no table loaded the key comes back as the text. Once a table is loaded, a missing key
    // gives nothing instead.
    EXPECT_EQ(Language::stringForKey("Label Formats"), "Label Formats");
    // Only texts have this fallback; an array is not made up from its key.
    EXPECT_FALSE(Language::arrayForKey("Label Formats"));

    Language::setLanguage("ru");  // folder without strings.plist
    EXPECT_EQ(Language::language(), "ru");
    EXPECT_EQ(Language::stringForKey("Close"), "Close");
    Language::setLanguage("es");  // unreadable table
    EXPECT_EQ(Language::language(), "es");
    EXPECT_EQ(languageStringForKey("Close"), "Close");
    // Both calls changed the language and notified, although neither found a usable table.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(LanguageFixture, LoadedTableAnswersItsTextsOnly) {
    Language::setLanguage("de");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Language::language(), "de");
    EXPECT_FALSE(Language::isEnglish());
    EXPECT_EQ(Language::stringForKey("Label Formats"), "Etikettenformate");
    EXPECT_EQ(languageStringForKey(std::string_view("Close")), "Schließen");
    EXPECT_FALSE(Language::stringForKey("Missing"));
    EXPECT_FALSE(Language::stringForKey("Numbers"));  // stored, but no text
    // localizedText puts the key in place of a missing text, where stringForKey gives nothing.
    EXPECT_EQ(localizedText("Missing"), "Missing");
    auto numbers = Language::arrayForKey("Numbers");
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->size(), 2u);
    EXPECT_FALSE(Language::arrayForKey("Missing"));
}

TEST_F(LanguageFixture, ChineseReadsItsFolderAndUnknownLanguagesReadEnglish) {
    Language::setLanguage("zh");
    // The language is kept under its folder name and not under the code that was passed in.
    EXPECT_EQ(Language::language(), "zh-Hans");
    EXPECT_FALSE(Language::isEnglish());
    EXPECT_EQ(Language::stringForKey("Close"), "关闭");
    Language::setLanguage(Language::language());  // the launch step re-applies the folder name
    EXPECT_EQ(Language::language(), "zh-Hans");

    Language::setLanguage("fr");
    EXPECT_EQ(Language::language(), "en");
    EXPECT_TRUE(Language::isEnglish());
    // The three are "zh", the same language applied again, and "fr", so a call that changes
    // nothing still notifies.
    EXPECT_EQ(refreshes, 3);
    Language::setLanguage("../de.lproj/..");  // never a path
    EXPECT_EQ(Language::language(), "en");
}

TEST_F(LanguageFixture, WithoutEnglishFolderNothingChanges) {
    Language::setLanguage("de");
    // With this folder gone, the fallback for "fr" has nowhere to go. The call then keeps the
    // German table and sends nothing, so the count stays at the 1 from "de".
    fs::remove_all(root / "en.lproj");
    Language::setLanguage("fr");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Language::language(), "de");
    EXPECT_EQ(Language::stringForKey("Close"), "Schließen");
    // clean needs no folder: it resets the language to "en" and leaves no table, so "Close"
    // answers itself again.
    Language::clean();
    EXPECT_EQ(Language::language(), "en");
    EXPECT_EQ(Language::stringForKey("Close"), "Close");
}

TEST(Language, CodesFoldersAndNativeLanguage) {
    EXPECT_EQ(Language::folderForLanguageCode("zh"), "zh-Hans");
    EXPECT_EQ(Language::folderForLanguageCode(Language::chinese()), "zh-Hans");
    for (const auto& code : {Language::english(), Language::german(), Language::russian(), Language::spanish()})
        EXPECT_EQ(Language::folderForLanguageCode(code), code);
    EXPECT_EQ(Language::english(), "en");
    EXPECT_EQ(Language::russian(), "ru");
    EXPECT_EQ(Language::german(), "de");
    EXPECT_EQ(Language::spanish(), "es");

    // The value is copied into a string, because setenv may invalidate the pointer that getenv
    // returned.
    std::string old = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The language is the part before the underscore. The locale "C" names no language and gives
    // "en". The environment is read at each call, or the second check would still see German.
    EXPECT_EQ(Language::native(), "de");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Language::native(), "en");
    if (old.empty()) unsetenv("LC_ALL");
    else setenv("LC_ALL", old.c_str(), 1);
}

// ---- re-titling of controls, on a fake control tree

std::vector<std::string> gRefreshed;  // order in which menu items were re-titled

// The fakes keep their texts in plain members, so a test can read what a refresh did without a
// user interface.
struct FakeButton : LocalizedButton {
    std::string text;
    explicit FakeButton(std::string t) : text(std::move(t)) {}
    std::string title() const override { return text; }
    void setTitle(const std::string& t) override { text = t; }
};

struct FakeCell : LocalizedTextFieldCell {
    std::string text, placeholder;
    FakeCell(std::string t, std::string p) : text(std::move(t)), placeholder(std::move(p)) {}
    std::string title() const override { return text; }
    void setTitle(const std::string& t) override { text = t; }
    std::string placeholderString() const override { return placeholder; }
    void setPlaceholderString(const std::string& p) override { placeholder = p; }
};

struct FakeMatrix : LocalizedMatrix {
    std::vector<std::string> cells;
    size_t cellCount() const override { return cells.size(); }
    std::string cellTitle(size_t i) const override { return cells[i]; }
    void setCellTitle(size_t i, const std::string& t) override { cells[i] = t; }
};

// FakeItem points to a menu and FakeMenu lists items, so one must be declared early. The body of
// submenu() follows after FakeMenu, because the conversion to LocalizedMenu* needs the complete
// type.
struct FakeMenu;
struct FakeItem : LocalizedMenuItem {
    std::string text;
    FakeMenu* sub = nullptr;
    explicit FakeItem(std::string t) : text(std::move(t)) {}
    std::string title() const override { return text; }
    void setTitle(const std::string& t) override { text = t; }
    LocalizedMenu* submenu() const override;
    void refreshLanguage() override {
        // Records the tool tip and not the title, since it holds the key and stays the same while
        // the title is translated. Recording comes before the base call, so the list shows the
        // order in which items are reached.
        gRefreshed.push_back(toolTip());
        LocalizedMenuItem::refreshLanguage();
    }
};

struct FakeMenu : LocalizedMenu {
    std::string text;
    // The entries are not owned; the items are locals of the test and must outlive each walk over
    // the menu.
    std::vector<FakeItem*> entries;
    explicit FakeMenu(std::string t) : text(std::move(t)) {}
    std::string title() const override { return text; }
    void setTitle(const std::string& t) override { text = t; }
    // Builds a new vector, converting each pointer to its base type.
    std::vector<LocalizedMenuItem*> items() const override { return {entries.begin(), entries.end()}; }
};
LocalizedMenu* FakeItem::submenu() const { return sub; }

struct FakePopUp : LocalizedPopUpButton {
    FakeMenu* m;
    explicit FakePopUp(FakeMenu* menu) : m(menu) {}
    LocalizedMenu* menu() const override { return m; }
};

struct FakeTab : LocalizedTabViewItem {
    std::string text;
    explicit FakeTab(std::string t) : text(std::move(t)) {}
    std::string label() const override { return text; }
    void setLabel(const std::string& t) override { text = t; }
};

TEST_F(LanguageFixture, ControlsLoadedInAnotherLanguageRetitleThemselves) {
    // The language has to be German before awakeFromNib runs, because these controls keep a key
    // only when they are loaded in a language other than English.
    Language::setLanguage("de");
    FakeButton close("Close"), unknown("Unknown");
    // A cell takes its title as key, or its placeholder if the title is empty, and later changes
    // only that one of the two. The first cell here uses "Name", the second "Close".
    FakeCell placeholderCell("", "Name"), titledCell("Close", "Name");
    FakeMatrix matrix;
    matrix.cells = {"Open", "Missing", "Clear"};
    for (LocalizedControl* c : std::initializer_list<LocalizedControl*>{&close, &unknown, &placeholderCell, &titledCell, &matrix})
        c->awakeFromNib();
    EXPECT_EQ(placeholderCell.identifier(), "Name");
    EXPECT_TRUE(close.isRegistered());

    // Applying the current language again is enough to make registered controls look up their
    // texts.
    Language::setLanguage(Language::language());  // the launch step
    EXPECT_EQ(close.text, "Schließen");
    EXPECT_EQ(unknown.text, "Unknown");  // missing key: keeps its title
    EXPECT_EQ(placeholderCell.text, "");
    EXPECT_EQ(placeholderCell.placeholder, "Name eingeben");
    EXPECT_EQ(titledCell.text, "Schließen");
    EXPECT_EQ(titledCell.placeholder, "Name");
    // Each cell has a key of its own, so the missing one in the middle does not stop the one after
    // it.
    EXPECT_EQ(matrix.cells, (std::vector<std::string>{"Öffnen", "Missing", "Leeren"}));

    Language::setLanguage("en");  // keys stay English: back to the English texts where the table has them
    // The lookup still uses the key "Close" and not the German title, which the English table does
    // not hold.
    EXPECT_EQ(close.text, "Close");
    EXPECT_EQ(titledCell.text, "Close");
    EXPECT_EQ(matrix.cells, (std::vector<std::string>{"Öffnen", "Missing", "Leeren"}));  // not in the English table
}

TEST_F(LanguageFixture, MenusWalkDepthFirstAndKeepTheirCurrentTitleAsKey) {
    Language::setLanguage("de");
    FakeMenu menu("Close"), recent("Recent");
    FakeItem open("Open"), recentItem("Recent"), clear("Clear"), close("Close");
    // The tree is Open, Recent with Clear below it, then Close.
    recentItem.sub = &recent;
    recent.entries = {&clear};
    menu.entries = {&open, &recentItem, &close};
    for (LocalizedControl* c : std::initializer_list<LocalizedControl*>{&menu, &recent, &open, &recentItem, &clear, &close})
        c->awakeFromNib();
    EXPECT_EQ(close.toolTip(), "Close");
    // A menu item does not listen for the notification itself; it is re-titled when a menu that
    // contains it is walked.
    EXPECT_FALSE(open.isRegistered());

    gRefreshed.clear();
    LocalizedMenuItem::walkMenu(menu);
    // An item comes before the entries of its submenu, and those come before its next sibling.
    EXPECT_EQ(gRefreshed, (std::vector<std::string>{"Open", "Recent", "Clear", "Close"}));
    EXPECT_EQ(recentItem.text, "Zuletzt");
    EXPECT_EQ(clear.text, "Leeren");

    // The menu's translated title becomes its next key: "Close" -> "Schließen" -> "Zumachen".
    Language::setLanguage("de");
    EXPECT_EQ(menu.text, "Schließen");
    Language::setLanguage("de");
    EXPECT_EQ(menu.text, "Zumachen");
    Language::setLanguage("de");
    EXPECT_EQ(menu.text, "Zumachen");  // "Zumachen" is no key: kept
    // The tool tip stays "Close", so each refresh gives the same text, while the menu's own title
    // moved on with every call.
    EXPECT_EQ(close.text, "Schließen");  // items still use their English tool tips

    FakeMenu popUpMenu("Ignored");
    FakeItem popUpItem("File");
    popUpMenu.entries = {&popUpItem};
    // The item gets its key here, but it is the pop-up that registers and passes the refresh on to
    // it.
    popUpItem.awakeFromNib();
    FakePopUp popUp(&popUpMenu);
    popUp.awakeFromNib();
    Language::setLanguage("de");
    EXPECT_EQ(popUpItem.text, "Ablage");
    EXPECT_EQ(popUpMenu.text, "Ignored");  // the pop-up re-titles items, not its menu
}

TEST_F(LanguageFixture, ControlsLoadedInEnglishKeepNoKeyExceptTabsAndMenuItems) {
    // Under English the button, the cell and the menu do not register, so the later switch to
    // German leaves their titles alone.
    Language::setLanguage("en");
    FakeButton button("Close");
    FakeCell cell("Close", "");
    FakeMenu menu("Close");
    FakeItem item("Close");
    menu.entries = {&item};
    FakeTab tab("Tab");
    for (LocalizedControl* c : std::initializer_list<LocalizedControl*>{&button, &cell, &menu, &item, &tab})
        c->awakeFromNib();
    EXPECT_FALSE(button.isRegistered() || cell.isRegistered() || menu.isRegistered());
    EXPECT_TRUE(tab.isRegistered());
    // The item has its key all the same, but nothing registered here walks its menu, so its text
    // stays English after the switch below.
    EXPECT_EQ(item.toolTip(), "Close");

    Language::setLanguage("de");
    EXPECT_EQ(button.text, "Close");
    EXPECT_EQ(cell.text, "Close");
    EXPECT_EQ(menu.text, "Close");
    EXPECT_EQ(item.text, "Close");
    EXPECT_EQ(tab.text, "Reiter");

    // Without a key the title must stay as it is and not become empty.
    button.refreshLanguage();  // sent directly by a panel: no key, nothing to look up
    EXPECT_EQ(button.text, "Close");
    {
        // The inner block ends this control's life before the next notification; a registration
        // left behind would call into a destroyed object.
        FakeTab shortLived("Tab");
        shortLived.awakeFromNib();
    }
    Language::setLanguage("de");  // a destroyed control is no longer called
    // The tab still looks up "Tab" and not its current label "Reiter", so a second refresh gives
    // the same text.
    EXPECT_EQ(tab.text, "Reiter");
}

// The delivered tables hold the same keys in every language, no empty text,
// and translations rather than copies of the English.
TEST(Language, DeliveredTablesAgree) {
    // This test does not use the fixture, so the path is that of the real resources.
    fs::path root = Bundle::main().resourcePath();
    ASSERT_FALSE(root.empty());
    auto read = [&](const std::string& lang) {
        std::string error;
        auto plist = PropertyList::readFile(root / (lang + ".lproj") / "strings.plist", &error);
        EXPECT_TRUE(plist && plist->isDictionary()) << lang << ": " << error;
        // A table that cannot be read counts as empty, so the test reports the error and goes on
        // to the other languages.
        return plist ? plist->asDictionary() : PlistDictionary();
    };
    PlistDictionary english = read("en");
    ASSERT_FALSE(english.empty());
    std::set<std::string> englishKeys;
    for (const auto& [key, value] : english) {
        englishKeys.insert(key);
        // This keeps the two answers for English alike: the text from the table, and the key
        // itself when no table is loaded.
        EXPECT_EQ(value.asString(), key) << "the English table translates a key to itself";
    }
    for (const std::string lang : {"de", "es", "ru", "zh-Hans"}) {
        PlistDictionary table = read(lang);
        std::set<std::string> keys;
        size_t translated = 0;
        for (const auto& [key, value] : table) {
            keys.insert(key);
            EXPECT_TRUE(value.isString() && !value.asString().empty()) << lang << ": " << key;
            // The comparison adds 1 for a text that differs from its key and 0 for one that is the
            // same.
            translated += value.asString() != key;
        }
        // Comparing whole sets finds keys that are missing as well as keys that English does not
        // have.
        EXPECT_EQ(keys, englishKeys) << lang;
        // More than three quarters must differ, which leaves room for words that are the same in
        // both languages. Of 100 entries, 75 would fail (300 is not above 300) and 76 pass.
        // Multiplying avoids the rounding of an integer division.
        EXPECT_GT(translated * 4, table.size() * 3) << lang << " looks like a copy of the English table";
    }
}

}  // namespace
