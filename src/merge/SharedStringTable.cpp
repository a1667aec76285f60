#include "merge/SharedStringTable.h"

#include <limits>

#include "merge/XmlStream.h"

namespace {

// What an open element's children are searched for.
enum class Search : std::uint8_t {
    Strings,  // strings: the document element and what lies between it and the strings
    Runs,     // runs: a string and what lies between it and its runs
    Text      // a run and everything inside it: its text is the run's
};

struct Frame {
    Search search = Search::Strings;
    bool match = false;  // found by its parent's search
    // Strings: the strings found among the children of that name (direct)
    // and below the other children (deep); the direct ones win.
    bool hasDirect = false;
    std::vector<SharedStringTable::Entry> direct, deep;
    // Runs: the texts of the runs among the children, and below them, joined.
    bool hasDirectRun = false, hasDeepRun = false;
    std::string directText, deepText;

    void reset(Search s, bool isMatch) {
        search = s;
        match = isMatch;
        hasDirect = hasDirectRun = hasDeepRun = false;
        direct.clear();
        deep.clear();
        directText.clear();
        deepText.clear();
    }
    // A Runs frame's text: nothing when it holds no run.
    const std::string* runs() const { return hasDirectRun ? &directText : hasDeepRun ? &deepText : nullptr; }
};

void appendEntries(std::vector<SharedStringTable::Entry>& to, std::vector<SharedStringTable::Entry>& from) {
    if (to.empty()) to.swap(from);
    else to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

SharedStringTable SharedStringTable::read(std::string_view xml, std::string* error) {
    SharedStringTable table;
    XmlStream stream(xml);
    std::vector<Frame> frames;  // kept for the next element at each depth
    std::size_t top = 0;
    std::string runText;
    bool rootDone = false;
    auto push = [&](Search search, bool match) {
        if (top == frames.size()) frames.emplace_back();
        frames[top++].reset(search, match);
    };
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return SharedStringTable();
    };
    while (true) {
        const XmlStream::Token token = stream.next();
        if (token == XmlStream::Token::Error) return refuse(stream.error());
        if (token == XmlStream::Token::End) break;
        if (rootDone) continue;
        if (token == XmlStream::Token::Text) {
            if (frames[top - 1].search == Search::Text) stream.appendText(runText);
        } else if (token == XmlStream::Token::StartElement) {
            const std::string_view name = XmlStream::localName(stream.name());
            if (top == 0) {
                push(Search::Strings, false);
            } else if (frames[top - 1].search == Search::Strings) {
                push(name == "si" ? Search::Runs : Search::Strings, name == "si");
            } else if (frames[top - 1].search == Search::Runs) {
                const bool run = name == "t";
                push(run ? Search::Text : Search::Runs, run);
                if (run) runText.clear();
            } else {
                push(Search::Text, false);
            }
        } else if (token == XmlStream::Token::EndElement) {
            Frame& frame = frames[--top];
            if (top == 0) {
                rootDone = true;
                std::vector<Entry>& found = frame.hasDirect ? frame.direct : frame.deep;
                table._entries.assign(found.begin(), found.end());
                continue;
            }
            Frame& parent = frames[top - 1];
            if (parent.search == Search::Strings) {
                if (frame.match) {
                    parent.hasDirect = true;
                    Entry entry;
                    if (const std::string* text = frame.runs()) {
                        if (table._texts.size() + text->size() > std::numeric_limits<std::uint32_t>::max()) {
                            return refuse("The shared strings are too long.");
                        }
                        entry = {static_cast<std::uint32_t>(table._texts.size()),
                                 static_cast<std::uint32_t>(text->size()), true};
                        table._texts += *text;
                    }
                    parent.direct.push_back(entry);
                } else {
                    appendEntries(parent.deep, frame.hasDirect ? frame.direct : frame.deep);
                }
            } else if (parent.search == Search::Runs) {
                if (frame.match) {
                    parent.directText += runText;
                    parent.hasDirectRun = true;
                } else if (const std::string* text = frame.runs()) {
                    parent.deepText += *text;
                    parent.hasDeepRun = true;
                }
            }
        }
    }
    // Strings left out by the search (a document whose direct strings won
    // over deeper ones) leave their texts behind: the block is packed anew
    // only when that wasted much.
    std::uint64_t used = 0;
    for (const Entry& e : table._entries) used += e.length;
    if (used < table._texts.size() / 2) {
        std::string packed;
        packed.reserve(used);
        for (Entry& e : table._entries) {
            const std::uint32_t begin = static_cast<std::uint32_t>(packed.size());
            packed.append(table._texts, e.begin, e.length);
            e.begin = begin;
        }
        table._texts = std::move(packed);
    } else {
        table._texts.shrink_to_fit();
    }
    return table;
}

std::optional<std::string_view> SharedStringTable::text(std::uint64_t index) const {
    if (index >= _entries.size() || !_entries[index].hasText) return std::nullopt;
    const Entry& e = _entries[index];
    return std::string_view(_texts).substr(e.begin, e.length);
}
