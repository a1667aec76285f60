/*
 * Tests a store of typed values kept as Settings.plist in a folder, and the conversions from text
 * it is used with. Most tests set values on one object, call synchronize, and then build a second
 * object on the same folder, so what the second one returns has been through the disk. Damaged
 * files are planted before the object under test is constructed. The fixture gives its tests
 * separate folders; the tests of the shared instance work on the process environment instead, so
 * one runs in a child process and another restores the variables it unsets.
 */
#include "platform/Settings.h"
#include "platform/StringValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>
#include <pwd.h>
#include <unistd.h>

#include <expat.h>

namespace {

namespace fs = std::filesystem;

// Builds the path from the process id and the test name, so test programs running side by side do
// not share a file. SetUp clears the folder but does not create it: a test that plants a file must
// create it first, while synchronize is expected to make it when missing.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()) / "Stripwise";
        fs::remove_all(folder_);
    }
    // folder_ is the inner "Stripwise" folder, so its parent has to go too or an empty folder
    // would stay behind after each test.
    void TearDown() override { fs::remove_all(folder_.parent_path()); }
    fs::path folder_;
};

TEST(StringValues, ReadTextsTheWayThePlatformDoes) {
    // The three readings of a text are independent. The integer stops where the digits do, so
    // "1e3" is 1 while the double is 1000, and out of range it is held at INT64_MAX or INT64_MIN.
    // The bool does not follow the double: ".5" is false although the double is 0.5, and "1e-999"
    // is true although the double is 0.
    const struct {
        const char* text;
        bool b;
        std::int64_t i;
        double d;
    } cases[] = {
        {"YES", true, 0, 0},       {"yes", true, 0, 0},        {"true", true, 0, 0},
        {"NO", false, 0, 0},       {"false", false, 0, 0},     {"", false, 0, 0},
        {"1", true, 1, 1},         {"0", false, 0, 0},         {"007", true, 7, 7},
        {"  -3", true, -3, -3},    {"42px", true, 42, 42},     {"2.54cm", true, 2, 2.54},
        {".5", false, 0, 0.5},     {"-0.25", false, 0, -0.25}, {"1e3", true, 1, 1000},
        {"1e", true, 1, 1},        {"+12", true, 12, 12},      {"x12", false, 0, 0},
        {"99999999999999999999", true, INT64_MAX, 1e20},
        {"-99999999999999999999", true, INT64_MIN, -1e20},
        {"nan", false, 0, 0},      {"1e999", true, 1, HUGE_VAL}, {"1e-999", true, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringBoolValue(c.text), c.b) << c.text;
        EXPECT_EQ(stringIntegerValue(c.text), c.i) << c.text;
        EXPECT_DOUBLE_EQ(stringDoubleValue(c.text), c.d) << c.text;
    }
}

TEST_F(SettingsTest, TypedGettersConvertLikeUserDefaults) {
    Settings s(folder_);
    s.setObject("YES", "flagText");
    s.setObject("2.5", "floatText");
    s.setObject("17", "intText");
    s.setDouble(3.75, "real");
    s.setInteger(-8, "int");
    s.setBool(true, "bool");
    s.setObject(PlistData{1, 2}, "data");
    s.setObject(PropertyList::makeStringArray({"a"}), "array");

    EXPECT_TRUE(s.boolForKey("flagText"));
    EXPECT_FLOAT_EQ(s.floatForKey("floatText"), 2.5f);
    // Fractions are cut off, not rounded: the text "2.5" gives 2, and the real 3.75 below gives 3
    // where rounding would give 4.
    EXPECT_EQ(s.integerForKey("floatText"), 2);
    EXPECT_EQ(s.integerForKey("intText"), 17);
    EXPECT_EQ(s.integerForKey("real"), 3);
    EXPECT_DOUBLE_EQ(s.doubleForKey("int"), -8.0);
    EXPECT_TRUE(s.boolForKey("int"));
    EXPECT_EQ(s.integerForKey("bool"), 1);
    EXPECT_EQ(s.stringForKey("real"), "3.75");
    EXPECT_EQ(s.stringForKey("int"), "-8");
    // A value with no conversion to the type asked for gives that type's empty value, the same as
    // an absent key would.
    EXPECT_EQ(s.stringForKey("data"), "");
    EXPECT_EQ(s.dataForKey("data"), (PlistData{1, 2}));
    EXPECT_TRUE(s.dataForKey("array").empty());
    EXPECT_EQ(s.arrayForKey("array").size(), 1u);
    EXPECT_EQ(s.stringArrayForKey("array"), std::vector<std::string>{"a"});
    // One element that is not a string empties the whole result; "a" is not returned alone, so a
    // caller never gets a list with gaps closed up.
    s.setObject(PropertyList::makeArray({"a", 1}), "mixed");
    EXPECT_TRUE(s.stringArrayForKey("mixed").empty());
    EXPECT_TRUE(s.dictionaryForKey("array").empty());

    // Absent keys: zero values, told apart by hasKey.
    EXPECT_FALSE(s.hasKey("missing"));
    EXPECT_FALSE(s.objectForKey("missing"));
    EXPECT_EQ(s.integerForKey("missing"), 0);
    EXPECT_EQ(s.stringForKey("missing"), "");
    // A stored 0 and an absent key both read as 0 through integerForKey, so hasKey is what
    // separates them.
    s.setInteger(0, "zero");
    EXPECT_TRUE(s.hasKey("zero"));
    s.removeObjectForKey("zero");
    EXPECT_FALSE(s.hasKey("zero"));
}

TEST_F(SettingsTest, UserValuesLieOverTheRegistrationDomain) {
    Settings s(folder_);
    // Registered defaults answer the getters and count for hasKey, although the user has set
    // nothing yet.
    s.registerDefaults(PlistDictionary{{"Export Format", "PDF"}, {"spaceAroundBarcode", 1.0 / 18}, {"useCMYK", false}});
    EXPECT_EQ(s.stringForKey("Export Format"), "PDF");
    EXPECT_TRUE(s.hasKey("useCMYK"));
    s.setObject("PNG", "Export Format");
    EXPECT_EQ(s.stringForKey("Export Format"), "PNG");
    s.removeObjectForKey("Export Format");
    EXPECT_EQ(s.stringForKey("Export Format"), "PDF");  // the default shows again
    // A second registration replaces the keys it names and leaves the others, which is why three
    // keys are still counted below.
    s.registerDefaults(PlistDictionary{{"Export Format", "TIFF"}});
    EXPECT_EQ(s.stringForKey("Export Format"), "TIFF");
    s.setBool(true, "useCMYK");
    // The merged view holds a key once even when both layers have it: useCMYK is registered false
    // and set true, and the user's true is what shows.
    auto all = s.dictionaryRepresentation();
    EXPECT_TRUE(all.find("useCMYK")->asBool());
    EXPECT_EQ(all.size(), 3u);

    // Registered values are not saved.
    ASSERT_TRUE(s.synchronize()) << s.lastError();
    // Nothing is registered on this object, so the keys it has can only come from the file.
    Settings fresh(folder_);
    EXPECT_TRUE(fresh.boolForKey("useCMYK"));
    EXPECT_FALSE(fresh.hasKey("Export Format"));
    EXPECT_FALSE(fresh.hasKey("spaceAroundBarcode"));
}

TEST_F(SettingsTest, SynchronizePersistsAtomically) {
    {
        // The inner block ends this object before the file is read again, so the two never exist
        // side by side.
        Settings s(folder_);
        s.setObject("Centimeters", "Measurements");
        s.setDouble(0.125, "Printing OffsetX");
        s.setObject(PropertyList::makeDictionary({{"x", 1}}), "ObjectInfo");
        s.setObject(PlistData(300, 7), "FillColor");
        ASSERT_TRUE(s.synchronize()) << s.lastError();
        EXPECT_EQ(s.filePath(), folder_ / "Settings.plist");
    }
    Settings fresh(folder_);
    EXPECT_EQ(fresh.stringForKey("Measurements"), "Centimeters");
    EXPECT_DOUBLE_EQ(fresh.doubleForKey("Printing OffsetX"), 0.125);
    EXPECT_EQ(fresh.dictionaryForKey("ObjectInfo").find("x")->asInteger(), 1);
    EXPECT_EQ(fresh.dataForKey("FillColor").size(), 300u);
    EXPECT_EQ(fresh.lastError(), "");
    // Only the file itself: no temporary files are left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // A failed save keeps the values and reports; a later save succeeds.
    fresh.setInteger(5, "later");
    // A plain file at the folder's path makes the save fail even when the tests run as root, which
    // removing write permission would not do.
    fs::remove_all(folder_);
    std::ofstream(folder_) << "a file where the folder should be";
    EXPECT_FALSE(fresh.synchronize());
    EXPECT_FALSE(fresh.lastError().empty());
    fs::remove(folder_);
    // No value is set again here: the 5 from before the failed save must still be held, and the
    // folder must be created anew.
    EXPECT_TRUE(fresh.synchronize()) << fresh.lastError();
    EXPECT_EQ(Settings(folder_).integerForKey("later"), 5);
}

TEST_F(SettingsTest, ASaveAskedForSoonRunsOnceWhenTheSchedulerCallsBack) {
    Settings s(folder_);
    s.setInteger(1, "step");
    s.synchronizeSoon();  // no scheduler: saved at once
    EXPECT_EQ(Settings(folder_).integerForKey("step"), 1);

    // The scheduler only collects the callbacks, so the test decides when a delayed save runs and
    // can look at the disk before it does.
    std::vector<std::function<void()>> scheduled;
    s.setSynchronizeScheduler([&](std::function<void()> save) { scheduled.push_back(std::move(save)); });
    for (int step = 2; step <= 40; ++step) {
        s.setInteger(step, "step");
        s.synchronizeSoon();
    }
    // The 39 requests for steps 2 to 40 share one callback, because a save is already pending
    // after the first.
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(Settings(folder_).integerForKey("step"), 1);
    // The callback saves the values as they stand when it runs, so the file goes from 1 straight
    // to 40 and not to the 2 of the first request.
    scheduled.front()();
    EXPECT_EQ(Settings(folder_).integerForKey("step"), 40);

    // After the save a new request schedules again.
    s.setInteger(41, "step");
    s.synchronizeSoon();
    // The list keeps the callback already run, so 2 means one new request. If running the callback
    // did not end the pending state, this request would be dropped and step 41 would not reach the
    // disk.
    ASSERT_EQ(scheduled.size(), 2u);
    scheduled.back()();
    EXPECT_EQ(Settings(folder_).integerForKey("step"), 41);
}

TEST_F(SettingsTest, UnreadableFileIsSetAsideNotLost) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Settings.plist") << "<plist><dict><key>broken";
    Settings s(folder_);
    EXPECT_FALSE(s.lastError().empty());
    EXPECT_FALSE(s.hasKey("broken"));
    s.setBool(true, "new");
    // Saving may go ahead because the damaged file has been moved out of the way, so the new file
    // replaces nothing.
    ASSERT_TRUE(s.synchronize()) << s.lastError();
    EXPECT_TRUE(fs::exists(folder_ / "Settings.plist.unreadable"));
    EXPECT_TRUE(Settings(folder_).boolForKey("new"));
}

TEST_F(SettingsTest, EachUnreadableFileIsKeptUnderANameOfItsOwnAndNamedOnce) {
    // Three damaged files in turn, each set aside as it is read; none
    // replaces the copy of an earlier one.
    const std::string damaged[] = {"<plist><dict><key>first", "bplist00 second", "third"};
    // Paired by index with the damaged texts. In the third round the plain name and "-2" are both
    // taken, which leaves "-3".
    const char* keptAs[] = {"Settings.plist.unreadable", "Settings.plist.unreadable-2", "Settings.plist.unreadable-3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(keptAs[i]);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "Settings.plist") << damaged[i];
        Settings s(folder_);
        std::optional<UnreadableFile> unreadable = s.unreadableFile();
        ASSERT_TRUE(unreadable);
        EXPECT_EQ(unreadable->file, folder_ / "Settings.plist");
        EXPECT_EQ(unreadable->keptAs, folder_ / keptAs[i]);
        EXPECT_FALSE(unreadable->reason.empty());
        EXPECT_EQ(unreadable->reason, s.lastError());
        // The damaged file is moved and not copied: its old name is free before the save below
        // writes a good file there.
        EXPECT_FALSE(fs::exists(folder_ / "Settings.plist"));
        s.setBool(true, "saved");
        ASSERT_TRUE(s.synchronize()) << s.lastError();
        // A file that reads well is nothing to tell.
        Settings again(folder_);
        EXPECT_FALSE(again.unreadableFile());
        EXPECT_TRUE(again.boolForKey("saved"));
        fs::remove(folder_ / "Settings.plist");
    }
    // Compared only after all three rounds, so a later round that wrote over an earlier copy is
    // caught.
    for (int i = 0; i < 3; ++i) {
        std::ifstream in(folder_ / keptAs[i], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged[i]) << keptAs[i];
    }
}

TEST(SettingsStandard, LivesUnderTheXdgConfigFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);  // the test main points it at a temporary folder
    EXPECT_EQ(Settings::defaultFolder(), fs::path(xdg) / "Stripwise");
    EXPECT_EQ(Settings::standard().filePath(), fs::path(xdg) / "Stripwise" / "Settings.plist");
    // The address must not change between calls: callers share one instance, and a value set
    // through one reference is seen through the other.
    EXPECT_EQ(&Settings::standard(), &Settings::standard());
}

TEST(SettingsStandard, KeptInMemoryItNeitherReadsNorWritesTheFile) {
    // Run in a fresh process: the shared instance must not exist yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The steps run in a child process and each failure leaves with its own code, 1 to 6, so the
    // reported code names the step. The order matters: the file is planted first, so that an
    // instance which did read it would show the key, and keepStandardInMemory comes before the
    // first call of standard, after which it must return false.
    EXPECT_EXIT(
        {
            Settings file(Settings::defaultFolder());
            file.setBool(true, "planted");
            if (!file.synchronize()) std::_Exit(1);
            if (!Settings::keepStandardInMemory()) std::_Exit(2);
            Settings& standard = Settings::standard();
            if (standard.hasKey("planted")) std::_Exit(3);
            standard.setInteger(7, "BarcodeTag");
            if (!standard.synchronize() || standard.integerForKey("BarcodeTag") != 7) std::_Exit(4);
            if (Settings(Settings::defaultFolder()).hasKey("BarcodeTag")) std::_Exit(5);
            if (Settings::keepStandardInMemory()) std::_Exit(6);  // too late once it exists
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whether expat, a strict XML 1.0 parser, takes the text as well-formed.
bool wellFormedXml(const std::string& text) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    // The last argument marks this as the whole document, so text that is empty or cut short is an
    // error and not the start of more to come.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// A file that cannot be opened gives an empty string and no exception, so a missing file shows up
// as a failed comparison in the caller.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SettingsTest, ControlCharactersAreKeptInTheBinaryFormAndTheRestStaysXml) {
    std::string controls;
    // Runs over 31 characters and leaves out NUL. Tab, line feed and carriage return are among
    // them and XML can carry those; the others are what forces the binary form.
    for (char c = 0x01; c <= 0x1F; ++c) controls += c;
    struct Case {
        const char* name;
        PropertyList value;
        const char* key;
        bool binary;
    } cases[] = {
        {"plain text", PropertyList("Grüße, tab\tand lines\r\n"), "Greeting", false},
        {"every control character", PropertyList("[" + controls + "]"), "Controls", true},
        {"a GS1 default with GS", PropertyList("(01)09521234543213\x1D(10)ABC"), "GS1Default", true},
        {"a control character in a key", PropertyList(1), "key\x1Fwith unit separator", true},
        {"in a nested array", PropertyList::makeArray({PropertyList("ok"), PropertyList("\x07")}), "Nested", true},
    };
    // One character XML cannot carry, whether in a value, a key or a nested array, turns the whole
    // file binary.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next object would load the key of the case before and save it again,
        // and one binary case would make the following ones binary as well.
        fs::remove_all(folder_);
        {
            Settings s(folder_);
            s.setObject(c.value, c.key);
            ASSERT_TRUE(s.synchronize()) << s.lastError();
        }
        const std::string text = fileText(folder_ / "Settings.plist");
        // rfind with position 0 can match only at the start, so this is a test for the prefix and
        // not a search through the text.
        EXPECT_EQ(text.rfind("bplist00", 0) == 0, c.binary);
        if (!c.binary) {
            EXPECT_TRUE(wellFormedXml(text));
        }
        Settings back(folder_);
        EXPECT_EQ(back.lastError(), "");
        ASSERT_TRUE(back.objectForKey(c.key));
        // The plain case holds "\r\n". An XML parser turns a raw carriage return and line feed
        // into a single line feed, so equality here also needs the carriage return to have been
        // written escaped.
        EXPECT_EQ(*back.objectForKey(c.key), c.value);
    }
    // The XML writer itself refuses what XML cannot carry rather than writing
    // a file no XML parser reads.
    std::string error;
    EXPECT_FALSE(PropertyList::makeDictionary({{"k", "\x01"}}).toXml(&error));
    EXPECT_NE(error.find("XML 1.0"), std::string::npos);
}

TEST_F(SettingsTest, AnUnreadableFileThatCannotBeKeptAsideIsNotOverwritten) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Settings.plist") << "<plist><dict><key>broken";
    // Folders in the way of every name the file could be kept under.
    for (std::size_t n = 1; n <= kMaxSetAsideNames; ++n) fs::create_directories(setAsideName(folder_ / "Settings.plist", n) / "inside");
    Settings s(folder_);
    ASSERT_TRUE(s.unreadableFile());
    // An empty keptAs tells that the damaged file is still under its own name, which is what makes
    // the save below refuse.
    EXPECT_TRUE(s.unreadableFile()->keptAs.empty());
    s.setBool(true, "new");
    // Writing now would destroy the only copy of the damaged file, so the save must fail and leave
    // its bytes as they are.
    EXPECT_FALSE(s.synchronize());
    EXPECT_NE(s.lastError().find("could not be kept aside"), std::string::npos) << s.lastError();
    EXPECT_EQ(fileText(folder_ / "Settings.plist"), "<plist><dict><key>broken");
    // Still so on the next try; once the way is free the file is kept and the values saved.
    EXPECT_FALSE(s.synchronize());
    for (std::size_t n = 1; n <= kMaxSetAsideNames; ++n) fs::remove_all(setAsideName(folder_ / "Settings.plist", n));
    // The same object tries again to move the file, now finds the first name free, and only then
    // writes. The value set before the two failed saves must still be there.
    EXPECT_TRUE(s.synchronize()) << s.lastError();
    EXPECT_EQ(s.unreadableFile()->keptAs, folder_ / "Settings.plist.unreadable");
    EXPECT_EQ(fileText(folder_ / "Settings.plist.unreadable"), "<plist><dict><key>broken");
    EXPECT_TRUE(Settings(folder_).boolForKey("new"));
}

TEST(SettingsStandard, WithoutHomeTheFolderIsThePasswordDatabasesHomeAndNeverTmp) {
    struct Variable {
        const char* name;
        std::string saved;
        // Tells a variable that was not set from one set to an empty text, so the first stays
        // unset when the environment is put back.
        bool set;
    } saved[] = {{"HOME", "", false}, {"XDG_CONFIG_HOME", "", false}};
    for (Variable& v : saved) {
        // Copied into a string before unsetenv, since the pointer from getenv need not stay valid
        // once the environment changes.
        if (const char* value = std::getenv(v.name)) v.saved = value, v.set = true;
        ::unsetenv(v.name);
    }
    // Asked while both variables are unset. The checks wait until they are restored, so the tests
    // that run later find the environment unchanged.
    const fs::path folder = Settings::defaultFolder();
    for (const Variable& v : saved)
        if (v.set) ::setenv(v.name, v.saved.c_str(), 1);

    // A user id need not have an entry, and then getpwuid returns null. In that case, or when the
    // home is not an absolute path, the folder is expected to be empty and not some fallback.
    const passwd* entry = ::getpwuid(::getuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/') {
        EXPECT_EQ(folder, fs::path(entry->pw_dir) / ".config" / "Stripwise");
    } else {
        EXPECT_TRUE(folder.empty());
    }
    EXPECT_NE(folder.string().rfind("/tmp", 0), 0u);

    // No folder: nothing is written anywhere.
    Settings homeless{fs::path()};
    homeless.setBool(true, "flag");
    // An empty path joined with a file name would point into the current directory, so the save
    // has to be refused, with a message that mentions the home.
    EXPECT_FALSE(homeless.synchronize());
    EXPECT_NE(homeless.lastError().find("home"), std::string::npos);
}

}  // namespace
