// The barcode engine, the encoders, the barcode object and the drawing
// objects keep no state of their own between symbols or documents: every
// measure or draw carries its values (an EngineContext, a BarcodeSettings
// snapshot, a DrawingOptions value), so that two documents, two threads or a
// test see what they were given. This asks the compiled libraries rather
// than reading the sources: every symbol of their static archives that lives
// in writable memory (nm's .bss, .data and thread-local sections, the
// relocated read-only data left out) must be one of those listed below, each
// with the reason it may stay.
//
// Used from outside these libraries and so not listed: the shared font panel
// (FontPanel::shared(), platform), which the text objects tell the font of
// the selection as the one font panel of the program does, and the program's
// settings (Settings::standard(), platform), which the barcode object copies
// into its snapshot once for each measure or draw.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kFolders[] = {"barcodeengine", "symbologies1d", "symbologies2d"};

// What may live in writable memory, by the start of its demangled name, and why.
struct Allowed {
    std::string_view name;
    std::string_view reason;
};
constexpr Allowed kAllowed[] = {
    // --- locked caches
    {"(anonymous namespace)::gGlyphCache", "glyph outlines and advances per font, behind GlyphCache::_mutex"},
    {"SequenceRecordsCache::shared()::cache", "the merge files' records, shared by the objects that read one file, "
                                              "behind SequenceRecordsCache::_mutex"},
    {"SequenceRecordsCache::load(", "the file access the records cache reads through, used under its lock"},
    {"specImage::maskImageNamed(", "the mask pictures by name and the lock that guards them"},
    // --- one value per thread
    {"colour_archive::(anonymous namespace)::", "the last colours archived and read, one list per thread"},
    {"text_archive::(anonymous namespace)::", "the last texts read, one list per thread"},
    // --- constants made when first used (or when the program starts) and never changed
    {"intelligentMail2of13Table()::table", "Intelligent Mail's 2-of-13 characters"},
    {"intelligentMail5of13Table()::table", "Intelligent Mail's 5-of-13 characters"},
    {"(anonymous namespace)::field()::f", "the composite component's GF(929) tables"},
    {"(anonymous namespace)::generatorCoefficients(int)::tables", "PDF417's error-correction polynomials"},
    {"(anonymous namespace)::fontExists(Font const&)::lastResort", "the family Pango falls back to"},
    {"CDashArray::dashLengths(int, double)::table", "the dash patterns"},
    {"specImage::availableMaskNames", "the names of the mask pictures installed"},
    {"Sequence::Records::items", "the empty record list"},
    {"(anonymous namespace)::kFixedKnob", "a knob colour"},
    {"(anonymous namespace)::kFrameGrey", "the selection frame's colour"},
    {"(anonymous namespace)::kHandleShadow", "the handles' shadow colour"},
    {"(anonymous namespace)::kKnobColour", "a knob colour"},
    {"(anonymous namespace)::kLockedKnob", "a knob colour"},
    {"(anonymous namespace)::kSeparator", "a separator colour"},
    // --- the document factory
    {"(anonymous namespace)::graphicClasses()::classes",
     "the four drawing classes by name, registered when the program starts, before any document is read"},
};

// The modules asked, with their archives (from the build).
std::vector<std::pair<std::string, std::string>> archives() {
    std::vector<std::pair<std::string, std::string>> out;
    std::stringstream list(STATE_ARCHIVES);
    for (std::string item; std::getline(list, item, '|');) {
        const auto at = item.find('=');
        out.emplace_back(item.substr(0, at), item.substr(at + 1));
    }
    return out;
}

// The demangled names of the symbols an archive defines in writable memory.
std::set<std::string> writableSymbols(const std::string& archive) {
    std::set<std::string> names;
    const std::string command = "nm -C --defined-only --format=sysv '" + archive + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return names;
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
    auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Name|Value|Class|Type|Size|Line|Section
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '|');) fields.push_back(trim(field));
        if (fields.size() < 7) continue;
        const std::string& name = fields[0];
        const std::string& section = fields[6];
        const bool writable = (section.starts_with(".bss") || section.starts_with(".data") ||
                               section.starts_with(".tbss") || section.starts_with(".tdata")) &&
                              !section.starts_with(".data.rel.ro");
        if (!writable) continue;
        // What the compiler adds: the guards of statics made on first use, the
        // exception-handling references and the thread-local guard.
        if (name.starts_with("guard variable for ") || name.starts_with("DW.ref.") || name == "__tls_guard") continue;
        names.insert(name);
    }
    return names;
}

const Allowed* allowedEntry(const std::string& name) {
    for (const Allowed& a : kAllowed)
        if (name.starts_with(a.name)) return &a;
    return nullptr;
}

TEST(EngineState, NoProcessWideVariablesOtherThanTheListed) {
    std::set<std::string_view> used;
    const auto modules = archives();
    ASSERT_EQ(modules.size(), 5u);
    for (const auto& [module, archive] : modules) {
        ASSERT_TRUE(fs::exists(archive)) << archive;
        for (const std::string& name : writableSymbols(archive)) {
            const Allowed* entry = allowedEntry(name);
            EXPECT_TRUE(entry) << module << ": " << name;
            if (entry) used.insert(entry->name);
        }
    }
    // A listed name that is gone comes off the list.
    for (const Allowed& a : kAllowed) EXPECT_TRUE(used.contains(a.name)) << a.name << " is no longer there";
}

// The reading finds a variable however it is written, and passes constants.
TEST(EngineState, TheLibrariesAnswerForEveryKindOfLastingVariable) {
    const fs::path dir = fs::temp_directory_path() / ("engine-state-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "sample.cpp";
    std::ofstream(source) << R"(#include <string>
namespace { int
    gCounter = 0; }
extern int gShared;
int gShared = 1;
thread_local int gPerThread;
struct Table { static int sCount; static constexpr int kRows = 2; };
int Table::sCount = 0;
constexpr int kFixed[] = {1, 2, 3};
int (*const kPointer)(int) = nullptr;
int compute(int v) {
    static std::string last;
    static const int kLocal = 4;
    last += char(v);
    return kLocal + gCounter++ + gPerThread + kFixed[v % 3];
}
)";
    const fs::path object = dir / "sample.o", archive = dir / "libsample.a";
    const std::string build = "c++ -std=c++20 -O1 -c '" + source.string() + "' -o '" + object.string() +
                              "' && ar rcs '" + archive.string() + "' '" + object.string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0);
    const std::set<std::string> names = writableSymbols(archive.string());
    fs::remove_all(dir);
    EXPECT_EQ(names, (std::set<std::string>{"(anonymous namespace)::gCounter", "gShared", "gPerThread",
                                            "Table::sCount", "compute(int)::last"}));
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The project headers a source reaches through its includes, itself included
// (paths relative to src/).
std::set<std::string> reachedHeaders(const fs::path& source) {
    const fs::path src = fs::weakly_canonical(fs::path(STRIPWISE_SOURCE_DIR) / "src");
    static const std::regex include(R"re(#include\s+"([^"]+)")re");
    std::set<std::string> seen;
    std::vector<fs::path> pending{source};
    while (!pending.empty()) {
        const fs::path file = pending.back();
        pending.pop_back();
        const std::string text = fileText(file);
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
            // From src/, or beside the including file.
            fs::path header = src / (*it)[1].str();
            if (!fs::exists(header)) header = file.parent_path() / (*it)[1].str();
            if (!fs::exists(header)) continue;
            header = fs::weakly_canonical(header);
            if (seen.insert(fs::relative(header, src).generic_string()).second) pending.push_back(header);
        }
    }
    return seen;
}

TEST(EngineState, TheEngineReadsNoSettings) {
    // The search follows headers: this source reaches the settings only
    // through the format lists' header.
    const fs::path throughHeader = fs::path(STRIPWISE_SOURCE_DIR) / "src/labelstock/LabelFormatLists.cpp";
    ASSERT_EQ(fileText(throughHeader).find("platform/Settings.h"), std::string::npos);
    ASSERT_TRUE(reachedHeaders(throughHeader).contains("platform/Settings.h"));

    for (const char* folder : kFolders) {
        const fs::path dir = fs::path(STRIPWISE_SOURCE_DIR) / "src" / folder;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string text = fileText(entry.path());
            EXPECT_EQ(text.find("Settings::standard"), std::string::npos) << entry.path().filename();
            // Not through another header either.
            EXPECT_FALSE(reachedHeaders(entry.path()).contains("platform/Settings.h")) << entry.path().filename();
        }
    }
}

}  // namespace
