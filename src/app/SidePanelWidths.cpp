#include "app/SidePanelWidths.h"

#include "localisation/Language.h"
#include "platform/Bundle.h"
#include "platform/FileUtil.h"
#include "platform/Settings.h"

#include <gtkmm.h>

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "SidePanelWidths";
// The file holds a key of a few hundred bytes and one line of widths; a
// larger one is not ours.
constexpr std::size_t kMaxFileBytes = 16 * 1024;
// The line that follows the key.
constexpr std::string_view kWidthsTag = "widths ";
// Widths outside this range are no side panel's (application pixels).
constexpr int kMaxWidth = 10000;

// A file's identity as far as a change of it matters here: size and time of
// its last change, in nanoseconds.
std::string fileStamp(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "-";
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%lld@%lld.%09ld", static_cast<long long>(info.st_size),
                  static_cast<long long>(info.st_mtim.tv_sec), static_cast<long>(info.st_mtim.tv_nsec));
    return stamp;
}

// The string tables of a language folder, each with its stamp, in name order.
std::string tableStamps(const fs::path& folder) {
    std::vector<std::string> stamps;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) stamps.push_back(it->path().filename().string() + ":" + fileStamp(it->path()));
    std::sort(stamps.begin(), stamps.end());
    std::string joined;
    for (const std::string& s : stamps) joined += s + " ";
    return joined;
}

template <class T>
std::string valueOf(const Glib::PropertyProxy<T>& property) {
    std::ostringstream text;
    text << property.get_value();
    return text.str();
}

std::optional<int> widthFrom(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > kMaxWidth)
        return std::nullopt;
    return value;
}

}  // namespace

std::string SidePanelWidths::currentKey(Settings& settings) {
    std::ostringstream key;
    // The program: the same executable file and string tables.
    key << "program " << fileStamp("/proc/self/exe") << "\n";
    const fs::path resources = Bundle::main().resourcePath();
    const std::string language = Language::language();
    key << "language " << language << "\n";
    key << "tables " << tableStamps(resources / (Language::folderForLanguageCode(language) + ".lproj")) << "\n";
    key << "english " << tableStamps(resources / "en.lproj") << "\n";
    key << "unit " << (settings.hasKey("Measurements") ? settings.stringForKey("Measurements") : "-") << "\n";
    // The toolkit: font, text scale, how text is rendered, theme, icons.
    if (auto gtk = Gtk::Settings::get_default()) {
        key << "font " << valueOf(gtk->property_gtk_font_name()) << "\n";
        key << "dpi " << valueOf(gtk->property_gtk_xft_dpi()) << "\n";
        key << "text " << valueOf(gtk->property_gtk_xft_antialias()) << " " << valueOf(gtk->property_gtk_xft_hinting())
            << " " << valueOf(gtk->property_gtk_xft_hintstyle()) << " " << valueOf(gtk->property_gtk_xft_rgba()) << " "
            << valueOf(gtk->property_gtk_hint_font_metrics()) << "\n";
        key << "theme " << valueOf(gtk->property_gtk_theme_name()) << " "
            << valueOf(gtk->property_gtk_application_prefer_dark_theme()) << " "
            << valueOf(gtk->property_gtk_icon_theme_name()) << "\n";
    }
    const char* forcedTheme = std::getenv("GTK_THEME");
    key << "forced " << (forcedTheme ? forcedTheme : "-") << "\n";
    return key.str();
}

std::optional<SidePanelWidths> SidePanelWidths::remembered(const std::string& key) {
    const std::optional<std::string> text = readFileText(applicationCacheFolder() / kFileName, kMaxFileBytes);
    if (!text || text->size() <= key.size() || text->compare(0, key.size(), key) != 0) return std::nullopt;
    std::string_view rest = std::string_view(*text).substr(key.size());
    if (!rest.starts_with(kWidthsTag) || !rest.ends_with('\n')) return std::nullopt;
    rest.remove_prefix(kWidthsTag.size());
    rest.remove_suffix(1);
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::optional<int> column = widthFrom(rest.substr(0, space));
    const std::optional<int> barcodePages = widthFrom(rest.substr(space + 1));
    if (!column || !barcodePages) return std::nullopt;
    return SidePanelWidths{*column, *barcodePages};
}

void SidePanelWidths::remember(const std::string& key, const SidePanelWidths& widths) {
    const fs::path folder = applicationCacheFolder();
    if (!ensureDirectory(folder)) return;
    const std::string text =
        key + std::string(kWidthsTag) + std::to_string(widths.column) + " " + std::to_string(widths.barcodePages) + "\n";
    // Losing it costs one start its head start: no flush to disk.
    writeFileAtomically(folder / kFileName, text, nullptr, FileReplaceOptions{.flush = false});
}
