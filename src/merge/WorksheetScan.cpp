#include "merge/WorksheetScan.h"

#include <algorithm>
#include <unordered_set>

#include "merge/XmlStream.h"

namespace {

enum class Collect { Nothing, Columns, Values };

// What an open element's children are searched for.
enum class Search : std::uint8_t {
    Rows,    // rows: the document element and what lies between it and the rows
    Cells,   // cells: a row and what lies between it and its cells
    Value,   // the value: a cell read and what lies between it and its value
    Text,    // a value element and everything inside it: its text is the value's
    Nothing  // inside a cell that is not read, or a read that needs no cells
};

struct Frame {
    Search search = Search::Rows;
    bool match = false;  // found by its parent's search
    // Rows and Cells: what the searches found among the children of that name
    // (direct) and below the other children (deep); the direct ones win. As
    // columns are read, a Rows frame keeps only the first row with cells.
    bool hasDirect = false;
    std::vector<std::string> direct, deep;
    // Value: the first value among the children, and the first below them.
    bool hasDirectValue = false, hasDeepValue = false;
    std::string directValue, deepValue;
    // A cell: its reference's letters, type and style.
    std::string letters, type, style;

    void reset(Search s, bool isMatch) {
        search = s;
        match = isMatch;
        hasDirect = hasDirectValue = hasDeepValue = false;
        direct.clear();
        deep.clear();
    }
    std::vector<std::string>& found() { return hasDirect ? direct : deep; }
    const std::string* value() const {
        return hasDirectValue ? &directValue : hasDeepValue ? &deepValue : nullptr;
    }
};

std::string_view columnLetters(std::string_view reference) {
    std::size_t n = 0;
    while (n < reference.size() && !(reference[n] >= '0' && reference[n] <= '9')) ++n;
    return reference.substr(0, n);
}

class Scanner {
public:
    Scanner(Collect collect, std::string_view column, const WorksheetScan::CellFormatter* format, std::uint64_t allowed)
        : _collect(collect), _column(column), _format(format), _allowed(allowed) {}

    WorksheetScan run(std::string_view xml) {
        WorksheetScan scan;
        XmlStream stream(xml);
        bool rootDone = false;  // elements after the document element are checked, not read
        while (true) {
            const XmlStream::Token token = stream.next();
            if (token == XmlStream::Token::Error) {
                scan.error = stream.error();
                return scan;
            }
            if (token == XmlStream::Token::End) break;
            if (rootDone) continue;
            switch (token) {
            case XmlStream::Token::StartElement:
                open(stream);
                break;
            case XmlStream::Token::EndElement:
                close();
                if (_top == 0) rootDone = true;
                break;
            case XmlStream::Token::Text:
                if (_frames[_top - 1].search == Search::Text) stream.appendText(_valueText);
                break;
            default:
                break;
            }
            if (_overMemory) {
                scan.overMemory = true;
                scan.heldBytes = _held;
                scan.error = "The texts of the column take more memory than allowed.";
                return scan;
            }
        }
        scan.ok = true;
        scan.heldBytes = _held;
        if (_collect == Collect::Values) {
            scan.texts = std::move(_result);
        } else if (_collect == Collect::Columns) {
            std::unordered_set<std::string> seen;
            for (std::string& letters : _result) {
                if (seen.insert(letters).second) scan.texts.push_back(std::move(letters));
            }
        }
        return scan;
    }

private:
    Frame& push(Search search, bool match) {
        if (_top == _frames.size()) _frames.emplace_back();
        Frame& frame = _frames[_top++];
        frame.reset(search, match);
        return frame;
    }

    void open(const XmlStream& stream) {
        if (_top == 0) {
            push(_collect == Collect::Nothing ? Search::Nothing : Search::Rows, false);
            return;
        }
        const Search parent = _frames[_top - 1].search;
        const std::string_view name = XmlStream::localName(stream.name());
        switch (parent) {
        case Search::Rows:
            if (name == "row") push(Search::Cells, true);
            else push(Search::Rows, false);
            break;
        case Search::Cells:
            if (name == "c") openCell(stream);
            else push(Search::Cells, false);
            break;
        case Search::Value:
            if (name == "v") {
                push(Search::Text, true);
                _valueText.clear();
            } else {
                push(Search::Value, false);
            }
            break;
        case Search::Text:
            push(Search::Text, false);
            break;
        case Search::Nothing:
            push(Search::Nothing, false);
            break;
        }
    }

    void openCell(const XmlStream& stream) {
        std::string_view reference, type, style;
        bool hasReference = false, hasType = false, hasStyle = false;
        for (const XmlStream::Attribute& a : stream.attributes()) {
            const std::string_view name = XmlStream::localName(a.name);
            if (name.size() != 1) continue;
            if (name[0] == 'r' && !hasReference) {
                reference = XmlStream::attributeValue(a.raw, _scratch[0]);
                hasReference = true;
            } else if (name[0] == 't' && !hasType) {
                type = XmlStream::attributeValue(a.raw, _scratch[1]);
                hasType = true;
            } else if (name[0] == 's' && !hasStyle) {
                style = XmlStream::attributeValue(a.raw, _scratch[2]);
                hasStyle = true;
            }
        }
        const std::string_view letters = columnLetters(reference);
        if (_collect == Collect::Values && letters == _column) {
            Frame& cell = push(Search::Value, true);
            cell.type.assign(type);
            cell.style.assign(style);
        } else {
            Frame& cell = push(Search::Nothing, true);
            if (_collect == Collect::Columns) cell.letters.assign(letters);
        }
    }

    // Hands what a list found to the list of the element around it: every
    // text, or as columns are read, the first row with cells only.
    void appendList(std::vector<std::string>& to, std::vector<std::string>& from, bool firstOnly) {
        if (firstOnly) {
            if (to.empty() && !from.empty()) to.swap(from);
            return;
        }
        if (to.empty()) {
            to.swap(from);
            return;
        }
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    }

    void count(const std::string& text) {
        _held += sizeof(std::string) + text.size();
        if (_held > _allowed) _overMemory = true;
    }

    void close() {
        Frame& frame = _frames[--_top];
        if (_top == 0) {
            _result.swap(frame.found());
            return;
        }
        Frame& parent = _frames[_top - 1];
        const bool firstRowOnly = _collect == Collect::Columns;
        switch (parent.search) {
        case Search::Rows:
            if (frame.match) {
                parent.hasDirect = true;
                appendList(parent.direct, frame.found(), firstRowOnly);
            } else {
                appendList(parent.deep, frame.found(), firstRowOnly);
            }
            break;
        case Search::Cells:
            if (frame.match) {
                parent.hasDirect = true;
                if (_collect == Collect::Columns) {
                    count(frame.letters);
                    parent.direct.push_back(frame.letters);
                } else if (const std::string* value = frame.search == Search::Value ? frame.value() : nullptr) {
                    parent.direct.push_back((*_format)(*value, frame.type, frame.style));
                    count(parent.direct.back());
                }
            } else {
                appendList(parent.deep, frame.found(), false);
            }
            break;
        case Search::Value:
            if (frame.match) {
                if (!parent.hasDirectValue) {
                    parent.directValue.swap(_valueText);
                    parent.hasDirectValue = true;
                }
            } else if (const std::string* value = frame.value(); value && !parent.hasDeepValue) {
                parent.deepValue = *value;
                parent.hasDeepValue = true;
            }
            break;
        case Search::Text:
        case Search::Nothing:
            break;
        }
    }

    Collect _collect;
    std::string_view _column;
    const WorksheetScan::CellFormatter* _format;
    std::uint64_t _allowed;
    std::uint64_t _held = 0;
    bool _overMemory = false;
    // The open elements' frames; the vector keeps the frames of closed ones
    // (and their buffers) for the next element at that depth.
    std::vector<Frame> _frames;
    std::size_t _top = 0;
    std::string _valueText;
    std::string _scratch[3];
    std::vector<std::string> _result;
};

}  // namespace

WorksheetScan WorksheetScan::check(std::string_view xml) { return Scanner(Collect::Nothing, {}, nullptr, 0).run(xml); }

WorksheetScan WorksheetScan::columns(std::string_view xml) {
    return Scanner(Collect::Columns, {}, nullptr, std::numeric_limits<std::uint64_t>::max()).run(xml);
}

WorksheetScan WorksheetScan::values(std::string_view xml, std::string_view column, const CellFormatter& format,
                                    std::uint64_t memoryAllowed) {
    return Scanner(Collect::Values, column, &format, memoryAllowed).run(xml);
}
