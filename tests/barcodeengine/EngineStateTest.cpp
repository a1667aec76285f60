// The barcode engine and the encoders keep no state of their own between
// symbols: every measure or draw carries its values in an EngineContext, so
// symbols can be made on several threads at once. This reads their sources,
// as the layer check reads the includes, and finds every variable that lives
// for the whole process and can change: namespace-scope variables (extern ones
// included), static data members and function-local statics. Only the caches
// listed here, each behind a lock, may be such a variable.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kFolders[] = {"barcodeengine", "symbologies1d", "symbologies2d"};

// The shared caches, by name, each guarded by its own lock.
const std::set<std::string> kLockedCaches = {
    "gGlyphCache",  // glyph outlines and advances per font (LinearEngine.cpp, GlyphCache::_mutex)
};

// The text without comments, string and character literals (kept as empty
// quotes), so that neither can look like a declaration.
std::string codeOnly(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
        } else if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

// The name a variable declaration declares: the last word before its
// initialiser (or before the end of the statement).
std::string declaredName(const std::string& statement) {
    std::string head = statement.substr(0, statement.find_first_of("={"));
    head = head.substr(0, head.find('['));
    static const std::regex lastWord(R"((\w+)\s*$)");
    std::smatch m;
    return std::regex_search(head, m, lastWord) ? m[1].str() : head;
}

bool startsWithWord(const std::string& s, const char* word) {
    const std::size_t n = std::char_traits<char>::length(word);
    return s.compare(0, n, word) == 0 && (s.size() == n || !(std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_'));
}

// Whether a statement declares a variable that can change: not a type, alias,
// function or constant. `atNamespaceScope` also counts plain declarations;
// elsewhere only the static and thread-local ones live on.
bool isMutableVariable(std::string statement, bool atNamespaceScope) {
    statement = trimmed(statement);
    while (statement.starts_with("[[")) statement = trimmed(statement.substr(statement.find("]]") + 2));
    bool lasting = atNamespaceScope;
    for (const char* storage : {"static", "thread_local", "extern", "inline"}) {
        if (startsWithWord(statement, storage)) {
            if (std::string(storage) != "inline" && std::string(storage) != "extern") lasting = true;
            statement = trimmed(statement.substr(std::char_traits<char>::length(storage)));
        }
    }
    if (!lasting || statement.empty()) return false;
    for (const char* notVariable : {"constexpr", "const", "constinit const", "using", "typedef", "template", "struct",
                                    "class", "enum", "namespace", "friend", "static_assert", "return", "operator",
                                    "union", "public", "private", "protected", "case", "default", "goto", "break",
                                    "continue", "throw", "delete", "co_return", "explicit", "virtual"})
        if (startsWithWord(statement, notVariable)) return false;
    if (statement.find("const ") != std::string::npos &&
        statement.find("const ") < statement.find_first_of("=;({")) {
        // "std::string const x" and "Type* const p": const objects and pointers.
        const std::string head = statement.substr(0, statement.find_first_of("=;({"));
        if (head.find('*') == std::string::npos || head.rfind("const") > head.rfind('*')) return false;
    }
    // A function declaration: its parameter list comes before any initialiser.
    const std::size_t paren = statement.find('('), assign = statement.find('=');
    if (paren != std::string::npos && (assign == std::string::npos || paren < assign)) {
        // "Type name(arguments)" direct initialisation looks alike; the two
        // words before the parenthesis name a type and a variable only when
        // the arguments are not declarations, which the sources never use.
        return false;
    }
    // Something must be declared: a type and a name.
    static const std::regex declaration(R"(^[\w:<>,\s\*&]+[\s\*&]\w+\s*(\[[^\]]*\])?\s*(=.*|\{.*)?$)");
    return std::regex_match(statement, declaration);
}

struct Finding {
    std::string file;
    std::string name;
    std::string statement;
};

// The mutable variables of one source file.
std::vector<Finding> mutableVariables(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string code = codeOnly(buffer.str());
    std::vector<Finding> found;
    // Scopes: true for a namespace (or extern "C") block, false for anything else.
    std::vector<bool> scopes;
    std::string statement;
    int parentheses = 0;
    auto atNamespaceScope = [&] { return std::all_of(scopes.begin(), scopes.end(), [](bool ns) { return ns; }); };
    auto consider = [&](const std::string& s) {
        if (isMutableVariable(s, atNamespaceScope()))
            found.push_back({file.filename().string(), declaredName(trimmed(s)), trimmed(s)});
    };
    std::istringstream lines(code);
    std::string line;
    std::string joined;
    // Preprocessor lines are not statements.
    while (std::getline(lines, line))
        if (!trimmed(line).starts_with("#")) joined += line + '\n';
    for (char c : joined) {
        if (c == '(') ++parentheses;
        if (c == ')') --parentheses;
        if (parentheses > 0) {
            statement += c;
            continue;
        }
        if (c == '{') {
            const std::string head = trimmed(statement);
            static const std::regex namespaceHead(R"((^|\s)namespace(\s+[\w:]+)?\s*$|^extern\s*""\s*$)");
            const bool isNamespace = std::regex_search(head, namespaceHead);
            // "Type name{...}" or "Type name = {...}": a braced initialiser.
            static const std::regex initialiserHead(R"(=\s*$|^[\w:<>,\s\*&]+\s\w+\s*$)");
            if (!isNamespace && std::regex_search(head, initialiserHead) && !head.starts_with("struct") &&
                !head.starts_with("class") && !head.starts_with("enum") && !head.starts_with("union") &&
                head.find('(') == std::string::npos) {
                consider(head + "{}");
                statement += c;
                scopes.push_back(false);
                continue;
            }
            scopes.push_back(isNamespace);
            statement.clear();
        } else if (c == '}') {
            if (!scopes.empty()) scopes.pop_back();
            statement.clear();
        } else if (c == ';') {
            consider(statement);
            statement.clear();
        } else {
            statement += c;
        }
    }
    return found;
}

TEST(EngineState, NoProcessWideVariablesOtherThanTheLockedCaches) {
    std::vector<Finding> unexpected;
    std::set<std::string> cachesSeen;
    for (const char* folder : kFolders) {
        const fs::path dir = fs::path(STRIPWISE_SOURCE_DIR) / "src" / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            for (Finding& f : mutableVariables(entry.path())) {
                if (kLockedCaches.contains(f.name)) cachesSeen.insert(f.name);
                else unexpected.push_back(std::move(f));
            }
        }
    }
    for (const Finding& f : unexpected) ADD_FAILURE() << f.file << ": " << f.name << " in \"" << f.statement << "\"";
    // A cache that is gone leaves the list too.
    EXPECT_EQ(cachesSeen, kLockedCaches);
}

TEST(EngineState, TheSearchFindsEveryKindOfLastingVariable) {
    // A fixture of the kinds the sources must not hold, and of what they may.
    const fs::path dir = fs::temp_directory_path() / "stripwise-engine-state";
    fs::create_directories(dir);
    const fs::path file = dir / "Sample.cpp";
    std::ofstream(file) << R"(#include "x.h"
// double gInComment = 1;
int gCounter = 0;
extern short gResolution;
namespace {
BezierPath* gBatch = nullptr;
std::vector<int> gRows{1, 2};
constexpr int kLimit = 3;
const char* const kName = "n";
int helper(int a, int b);
}  // namespace
struct Table {
    static int sCount;
    static constexpr int kRows = 2;
    int field = 0;
    static Table make(int rows);
};
int compute(int v) {
    static std::string last;
    static const int kFixed = 4;
    int local = v;
    return local + kFixed;
}
)";
    std::vector<std::string> names;
    for (const Finding& f : mutableVariables(file)) names.push_back(f.name);
    fs::remove_all(dir);
    EXPECT_EQ(names, (std::vector<std::string>{"gCounter", "gResolution", "gBatch", "gRows", "sCount", "last"}));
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
