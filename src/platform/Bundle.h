#pragma once
// The application's resources and the user's folders.
//
// Resources live in one folder, "resources", found beside the program:
//   1. a folder set with setResourcePath (tests),
//   2. the environment variable STRIPWISE_RESOURCES (set by the test runner),
//   3. <folder of the executable>/../resources (the build tree links it there),
//   4. <folder of the executable>/../share/stripwise/resources (installed tree).
// Localised resources lie in one sub-folder per language, named by the
// language code with the extension "lproj" ("en.lproj", "de.lproj",
// "zh-Hans.lproj", ...).
//
// The localised-strings tables of the bundle are ".strings" text files in those
// folders: "Localizable.strings" (the default table), "UndoStrings.strings" and
// "PrintPanelAccessory.strings". A look-up uses the table of the preferred
// localisation (the system locale's language when the bundle has it, else "en")
// and then the English table.

#include "platform/StringsTable.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One picture of the window's artwork, found by Bundle::imageResource.
struct ImageResource {
    std::filesystem::path path;
    int scale = 1;  // 2 for a "NAME@2x.png" file: show it at half its pixel size
};

class Bundle {
public:
    explicit Bundle(std::filesystem::path resourcePath = {});

    // The application's bundle (resources found as described above).
    static Bundle& main();

    // Empty when no resources folder was found.
    std::filesystem::path resourcePath() const;
    // Replaces the resources folder (an empty path searches again); drops cached tables.
    void setResourcePath(std::filesystem::path path);

    // The file "name.type" (type may be empty, or given in name), looked for in
    // subdirectory of the resources, then in the localisation folder given, or,
    // without one, in the preferred localisation's folder and in "en.lproj".
    // name must be a plain file name: no folder separators, not "." or "..".
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type,
                                                         std::string_view subdirectory = {},
                                                         std::string_view localization = {}) const;

    // The PNG of the window's artwork named name, in the folder "images"
    // (resources/images/README.md lists them). On a dark background (dark)
    // "name_dark.png" when it exists, else "name.png"; on a screen of scale 2
    // or more the "@2x" file of that name first, else the plain one. The
    // background decides before the scale: a plain dark form beats a light
    // form drawn at twice the size. Empty when nothing is found or name is not
    // a plain file name.
    std::optional<ImageResource> imageResource(std::string_view name, bool dark = false, int scale = 1) const;

    // The language codes of the "*.lproj" folders, sorted.
    std::vector<std::string> localizations() const;
    // The localisation look-ups use: the one set with setPreferredLocalization,
    // else the system locale's language ("zh" reads "zh-Hans") when the bundle
    // has a folder for it, else "en".
    std::string preferredLocalization() const;
    // Empty: follow the system locale again.
    void setPreferredLocalization(std::string code);

    // The translation of key in table ("" means "Localizable"); when no table
    // holds it: value when that is not empty, else key.
    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

private:
    const StringsTable* table(const std::string& localization, const std::string& name) const;

    mutable std::mutex _mutex;
    mutable std::filesystem::path _resourcePath;
    mutable bool _searched = false;
    std::string _preferred;
    mutable std::map<std::string, std::optional<StringsTable>> _tables;  // "lang/table"
};

// The language code of the system locale (LC_ALL, LC_MESSAGES, then LANG):
// "de_DE.UTF-8" gives "de"; an unset, "C" or "POSIX" locale gives "en".
std::string systemLanguageCode();

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path userConfigFolder();
// The user's data folder ($XDG_DATA_HOME, else ~/.local/share): the
// application-support folder of the platform.
std::filesystem::path userDataFolder();
// Where the program keeps its own files there: <data folder>/Morrowfields/Stripwise.
std::filesystem::path applicationSupportFolder();
// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), and the program's
// own there: <cache folder>/Morrowfields/Stripwise. What lies there can be
// made again; the program never depends on finding it.
std::filesystem::path userCacheFolder();
std::filesystem::path applicationCacheFolder();
// The temporary folder ($TMPDIR, else /tmp).
std::filesystem::path temporaryFolder();
