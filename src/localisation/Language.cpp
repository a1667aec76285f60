/*
 * Answers text look-ups from one process-wide string table and the language folder it came from.
 * The first look-up runs initializeOnce, which loads the system language through setLanguage,
 * unless an earlier setLanguage or clean has already set the initialized flag. setLanguage turns
 * the code into a folder, replaces folder and table, and posts the notification last, so observers
 * that look texts up during the post already get the new table.
 */
#include "localisation/Language.h"

#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct LanguageState {
    std::optional<PlistDictionary> table;
    std::optional<fs::path> folder;
    bool initialized = false;
};

LanguageState& state() {
    static LanguageState s;
    return s;
}

// String tables are a few hundred entries; anything near this is not one.
constexpr size_t kMaxTableBytes = 16u << 20;

// The first use of the service applies the system locale's language.
void initializeOnce() {
    LanguageState& s = state();
    if (s.initialized) return;
    s.initialized = true;
    Language::setLanguage(Language::native());
}

std::optional<fs::path> languageFolder(const std::string& folderName) {
    // A code is a folder name, never a path.
    if (folderName.empty() || folderName == "." || folderName == ".." ||
        folderName.find('/') != std::string::npos || folderName.find('\0') != std::string::npos)
        return std::nullopt;
    fs::path root = Bundle::main().resourcePath();
    if (root.empty()) return std::nullopt;
    fs::path folder = root / (folderName + ".lproj");
    // With the error_code overload a file system error counts as a missing folder instead of
    // throwing.
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
    return std::nullopt;
}

}  // namespace

const void* Language::sender() {
    // Only the address of this static is used: it stays the same for the whole run and no other
    // object shares it.
    static const char identity = 0;
    return &identity;
}

std::string Language::folderForLanguageCode(const std::string& code) {
    return code == chinese() ? std::string("zh-Hans") : code;
}

void Language::setLanguage(const std::string& code) {
    LanguageState& s = state();
    // Set before the post below, so that a language chosen before the first look-up is not
    // replaced by the system one, and observers calling stringForKey do not start the
    // initialization again.
    s.initialized = true;
    auto folder = languageFolder(folderForLanguageCode(code));
    // For "fr" without an fr.lproj folder, en.lproj is taken.
    if (!folder) folder = languageFolder(english());
    if (!folder) return;

    s.folder = *folder;
    // The old table is dropped before the new one is read, so a failed read makes look-ups answer
    // their English keys, not texts of the previous language.
    s.table.reset();
    PlistLimits limits;
    limits.maxInputBytes = kMaxTableBytes;
    std::string error;
    fs::path file = *folder / "strings.plist";
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (auto plist = PropertyList::readFile(file, &error, limits)) {
            if (plist->isDictionary()) s.table = plist->asDictionary();
            else logMessage("String table %s holds no dictionary", file.c_str());
        } else {
            logMessage("Cannot read string table %s: %s", file.c_str(), error.c_str());
        }
    }
    NotificationCenter::defaultCenter().post(RefreshLanguageNotification, sender());
}

std::optional<std::string> Language::stringForKey(std::string_view key) {
    initializeOnce();
    if (key.empty()) return std::nullopt;
    const LanguageState& s = state();
    if (!s.table) return std::string(key);
    const PropertyList* value = s.table->find(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->asString();
}

std::optional<std::string> Language::stringForKey(const char* key) {
    if (!key) return std::nullopt;
    return stringForKey(std::string_view(key));
}

std::optional<std::string> Language::stringForKey(const PropertyList& key) {
    if (!key.isString()) return std::nullopt;
    return stringForKey(std::string_view(key.asString()));
}

std::optional<PropertyList> Language::arrayForKey(std::string_view key) {
    initializeOnce();
    const LanguageState& s = state();
    if (!s.table) return std::nullopt;
    const PropertyList* value = s.table->find(key);
    if (!value) return std::nullopt;
    return *value;
}

std::string Language::language() {
    initializeOnce();
    const LanguageState& s = state();
    if (!s.folder) return english();
    // "zh-Hans.lproj" gives "zh-Hans", which differs from the code "zh" that chinese() returns.
    return s.folder->stem().string();
}

std::string Language::native() { return systemLanguageCode(); }

void Language::clean() {
    LanguageState& s = state();
    // Keeps a later look-up from loading the system language again; it answers its key instead.
    s.initialized = true;
    s.table.reset();
    s.folder.reset();
}

std::string localizedText(std::string_view key) {
    auto text = Language::stringForKey(key);
    return text ? *text : std::string(key);
}
