/*
 * Turns resource names into files below one resources folder, looks up translated strings there,
 * and works out the user's folders from the environment. A string look-up runs from
 * localizedString through the table cache to pathForResource, which asks resourcePath for the
 * root; the search for that root happens on first use. The mutex guards the root, the chosen
 * language and the cached tables. It is not recursive, so a method must release it before calling
 * another one that locks.
 */
#include "platform/Bundle.h"

#include "platform/FileUtil.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// String tables are small; anything larger is not one of ours.
constexpr size_t kMaxStringsFileBytes = 8u << 20;

// The error_code overload makes a missing or unreadable path count as "no" instead of throwing.
bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// Refusing separators and the two dot names keeps a joined name directly inside its folder.
bool isPlainName(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
           s.find('\0') == std::string_view::npos;
}

// A relative sub-folder that stays inside the resources folder.
bool isSafeSubdirectory(std::string_view s) {
    if (s.empty()) return true;
    // Joining an absolute path with "/" would replace the resources root altogether.
    if (s.front() == '/' || s.find('\0') != std::string_view::npos) return false;
    // Compares whole path components, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : fs::path(s))
        if (part == "..") return false;
    return true;
}

fs::path findResources() {
    if (const char* env = std::getenv("STRIPWISE_RESOURCES"); env && *env && isDirectory(env)) return env;
    std::error_code ec;
    // The link names the running executable itself, so the result does not depend on the working
    // directory or on how the program was started.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path bin = exe.parent_path();
        for (fs::path candidate : {bin / ".." / "resources", bin / ".." / "share" / "stripwise" / "resources"}) {
            if (isDirectory(candidate)) return fs::weakly_canonical(candidate, ec);
        }
    }
    return {};
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return "/";
}

fs::path xdgFolder(const char* variable, const char* fallback) {
    // The base-directory rules ignore relative values.
    if (const char* v = std::getenv(variable); v && *v == '/') return v;
    return homeFolder() / fallback;
}

}  // namespace

// The flag reads the member, not the moved-from parameter, and so relies on _resourcePath being
// declared before _searched. A path given here suppresses the search.
Bundle::Bundle(fs::path resourcePath) : _resourcePath(std::move(resourcePath)), _searched(!_resourcePath.empty()) {}

Bundle& Bundle::main() {
    // Never deleted, so it can still be used while other static objects are being destroyed.
    static Bundle* bundle = new Bundle;
    return *bundle;
}

fs::path Bundle::resourcePath() const {
    std::lock_guard lock(_mutex);
    // A failed search is remembered too: it is logged once and not repeated until setResourcePath
    // is called with an empty path.
    if (!_searched) {
        _resourcePath = findResources();
        _searched = true;
        if (_resourcePath.empty()) logMessage("No resources folder found beside the program");
    }
    return _resourcePath;
}

void Bundle::setResourcePath(fs::path path) {
    std::lock_guard lock(_mutex);
    _resourcePath = std::move(path);
    _searched = !_resourcePath.empty();
    // Cached tables, and cached failures, belong to the old folder.
    _tables.clear();
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> result;
    std::error_code ec;
    fs::path root = resourcePath();
    if (root.empty()) return result;
    // If the folder cannot be opened, ec is set and the loop has no entries, so the list is empty.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.path().extension() == ".lproj" && isDirectory(entry.path()))
            result.push_back(entry.path().stem().string());
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::string Bundle::preferredLocalization() const {
    std::string code;
    {
        // Copied in a short scope because resourcePath() below takes the same mutex.
        std::lock_guard lock(_mutex);
        code = _preferred;
    }
    if (code.empty()) code = systemLanguageCode();
    if (code == "zh") code = "zh-Hans";
    fs::path root = resourcePath();
    // Applies to a language set by the caller as well: "de" without a "de.lproj" folder falls back
    // to "en". The final "en" is not checked against the disk.
    if (isPlainName(code) && isDirectory(root / (code + ".lproj"))) return code;
    return "en";
}

void Bundle::setPreferredLocalization(std::string code) {
    std::lock_guard lock(_mutex);
    _preferred = std::move(code);
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                std::string_view subdirectory,
                                                std::string_view localization) const {
    std::string file(name);
    if (!type.empty()) {
        if (type.front() != '.') file += '.';
        file += type;
    }
    // Tested after the type was added, so a separator in the type is refused as well.
    if (!isPlainName(file) || !isSafeSubdirectory(subdirectory)) return std::nullopt;
    fs::path root = resourcePath();
    if (root.empty()) return std::nullopt;

    std::vector<fs::path> folders;
    if (!localization.empty()) {
        if (!isPlainName(localization)) return std::nullopt;
        // A named localisation is searched alone. table() depends on this: a fallback to English
        // here would be cached under the wrong language.
        folders.push_back(root / (std::string(localization) + ".lproj") / subdirectory);
    } else {
        // The unlocalised folder comes first, so a file there hides translated ones of the same
        // name.
        folders.push_back(root / subdirectory);
        folders.push_back(root / (preferredLocalization() + ".lproj") / subdirectory);
        folders.push_back(root / "en.lproj" / subdirectory);
    }
    std::error_code ec;
    for (const auto& folder : folders) {
        fs::path candidate = folder / file;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<ImageResource> Bundle::imageResource(std::string_view name, bool dark, int scale) const {
    // Checked here as well: "" or "." would otherwise turn into the plain names "_dark" or "._dark".
    if (!isPlainName(name)) return std::nullopt;
    std::vector<std::string> names;
    if (dark) names.push_back(std::string(name) + "_dark");
    names.emplace_back(name);
    // For a dark background at scale 2 the order is name_dark@2x, name_dark, name@2x, name.
    for (const std::string& candidate : names) {
        // Scale 3 also takes the "@2x" file, and the result then reports 2, the scale of the file
        // and not of the screen.
        if (scale >= 2) {
            if (auto path = pathForResource(candidate + "@2x", "png", "images")) return ImageResource{*path, 2};
        }
        if (auto path = pathForResource(candidate, "png", "images")) return ImageResource{*path, 1};
    }
    return std::nullopt;
}

// Returns a pointer into the cache, or null when there is no usable table. Map nodes do not move,
// so adding other tables leaves the pointer valid.
const StringsTable* Bundle::table(const std::string& localization, const std::string& name) const {
    std::string cacheKey = localization + "/" + name;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _tables.find(cacheKey); it != _tables.end()) return it->second ? &*it->second : nullptr;
    }
    // Loaded without the lock, since pathForResource needs it. A missing or unreadable table is
    // stored as an empty optional, so it is neither searched for nor logged at each look-up.
    std::optional<StringsTable> loaded;
    if (auto path = pathForResource(name, "strings", {}, localization)) {
        std::string error;
        if (auto bytes = readFileBytes(*path, kMaxStringsFileBytes, &error)) {
            std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            loaded = parseStringsTable(text, &error);
        }
        if (!loaded) logMessage("Cannot read strings table %s: %s", path->c_str(), error.c_str());
    }
    std::lock_guard lock(_mutex);
    // If another thread stored the same table meanwhile, emplace keeps that one and this copy is
    // dropped.
    auto [it, inserted] = _tables.emplace(cacheKey, std::move(loaded));
    return it->second ? &*it->second : nullptr;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view tableName) const {
    std::string name = tableName.empty() ? std::string("Localizable") : std::string(tableName);
    if (isPlainName(name)) {
        std::string preferred = preferredLocalization();
        for (const std::string& lang : {preferred, std::string("en")}) {
            if (const StringsTable* t = table(lang, name)) {
                // A translation that is present but empty is returned as it is; only a missing key
                // moves on to English.
                if (auto it = t->find(key); it != t->end()) return it->second;
            }
            if (preferred == "en") break;
        }
    }
    return std::string(value.empty() ? key : value);
}

std::string systemLanguageCode() {
    std::string locale;
    // The first variable that is not empty decides, even when it is "C": LC_ALL=C with LANG=de_DE
    // gives "en".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(variable); v && *v) {
            locale = v;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]
    std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    bool letters = !code.empty() && code.size() <= 8 &&
                   std::all_of(code.begin(), code.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
    if (!letters || code == "c" || code == "posix") return "en";
    return code;
}

// This and the folder functions below only build paths; they do not create the folders or check
// that they exist.
fs::path userConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
fs::path userDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path applicationSupportFolder() { return userDataFolder() / "Morrowfields" / "Stripwise"; }
fs::path userCacheFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }
fs::path applicationCacheFolder() { return userCacheFolder() / "Morrowfields" / "Stripwise"; }

fs::path temporaryFolder() {
    // A relative value, or one that is not an existing folder, is ignored.
    if (const char* v = std::getenv("TMPDIR"); v && *v == '/' && isDirectory(v)) return v;
    return "/tmp";
}
