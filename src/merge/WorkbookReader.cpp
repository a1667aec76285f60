#include "merge/WorkbookReader.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "merge/CellRules.h"
#include "merge/NumberingFormat.h"
#include "merge/WorksheetScan.h"
#include "merge/XmlStream.h"
#include "platform/MemoryBudget.h"

namespace {

// A relationship target relative to the folder of the part that names it, or
// absolute from the package root; ".." steps are resolved and may not leave it.
std::string resolveTarget(std::string_view base, std::string_view target) {
    std::string path = target.starts_with("/") ? std::string(target.substr(1)) : std::string(base) + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string piece = path.substr(start, slash - start);
        start = slash + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else {
            parts.push_back(piece);
        }
    }
    std::string joined;
    for (const std::string& piece : parts) joined += (joined.empty() ? "" : "/") + piece;
    return joined;
}

std::optional<std::uint64_t> unsignedValue(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

WorkbookReader::WorkbookReader(std::shared_ptr<const WorkbookPackage> package, std::string locale)
    : _package(std::move(package)), _locale(std::move(locale)) {}

WorkbookReader WorkbookReader::fromArchive(std::shared_ptr<WorkbookArchive> archive, std::string locale) {
    WorkbookReader reader(std::shared_ptr<const WorkbookPackage>(), std::move(locale));
    reader._archive = std::move(archive);
    return reader;
}

const xmlReader& WorkbookReader::part(const std::string& key, const std::string& name) {
    auto found = _sitems.find(key);
    if (found != _sitems.end()) return *found->second;
    // From an archive the part is unpacked now and parsed in place, so its
    // bytes are the parser's copy; a package keeps its bytes beside every
    // parsed part.
    std::string unpacked;
    const std::string* bytes = nullptr;
    if (_archive) {
        std::string problem;
        if (auto entry = _archive->unzipEntry(name, &problem)) {
            unpacked = std::move(*entry);
            bytes = &unpacked;
        } else if (_error.empty() && !problem.empty()) {
            _error = problem;
        }
    } else if (_package) {
        bytes = _package->part(name);
    }
    std::string_view text = bytes ? std::string_view(*bytes) : std::string_view();
    XmlShape shape = xmlReader::measure(text);
    const std::uint64_t held = _package ? _package->heldBytes() : 0;
    const std::uint64_t needed = held + _parsedBytes + shape.parseMemory;
    if (!withinReaderMemoryBudget(needed)) {
        if (_error.empty()) _error = readerMemoryRefusal("The workbook part \"" + name + "\"", needed);
        text = {};
        shape = {};
        unpacked = std::string();
        bytes = nullptr;
    } else {
        _parsedBytes += shape.parseMemory;
    }
    std::unique_ptr<xmlReader> reader;
    try {
        if (bytes == &unpacked) reader = std::make_unique<xmlReader>(std::move(unpacked), shape);
        else reader = std::make_unique<xmlReader>(text, shape);
    } catch (const std::bad_alloc&) {
        if (_error.empty()) _error = "The workbook part \"" + name + "\" does not fit in memory.";
        reader = std::make_unique<xmlReader>(std::string_view(), XmlShape{});
    }
    if (_error.empty() && !reader->error().empty()) _error = "The workbook part \"" + name + "\": " + reader->error();
    return *_sitems.emplace(key, std::move(reader)).first->second;
}

void WorkbookReader::loadWorkbook() {
    if (_workbookLoaded) return;
    _workbookLoaded = true;
    const xmlReader& rels = part("workbook_rels", "xl/_rels/workbook.xml.rels");
    for (pugi::xml_node relation : rels.objectsByName("Relationship")) {
        std::string id = xmlReader::attribute(relation, "Id").value();
        std::string target = resolveTarget("xl/", xmlReader::attribute(relation, "Target").value());
        if (id.empty() || target.empty()) continue;
        _workbookRelations[id] = target;
        _relationTypes[target] = xmlReader::attribute(relation, "Type").value();
    }
    const xmlReader& workbook = part("workbook", "xl/workbook.xml");
    for (pugi::xml_node properties : workbook.objectsByName("workbookPr")) {
        std::string_view value = xmlReader::attribute(properties, "date1904").value();
        _date1904 = value == "1" || value == "true";
    }
    for (pugi::xml_node sheet : workbook.objectsByName("sheet")) {
        WorkbookSheet entry;
        entry.name = xmlReader::attribute(sheet, "name").value();
        entry.sheetId = xmlReader::attribute(sheet, "sheetId").as_llong();
        // The relationship names the sheet's part; the id only guesses it, as sheets
        // are renamed, reordered and deleted.
        auto related = _workbookRelations.find(xmlReader::attribute(sheet, "id").value());
        if (related != _workbookRelations.end()) {
            entry.part = related->second;
        } else {
            entry.part = "xl/worksheets/sheet" + std::to_string(entry.sheetId) + ".xml";
        }
        _sheets.push_back(std::move(entry));
    }
}

std::string WorkbookReader::relatedPart(std::string_view typeSuffix, const char* fallback) {
    loadWorkbook();
    for (const auto& [target, type] : _relationTypes) {
        if (std::string_view(type).ends_with(typeSuffix)) return target;
    }
    return fallback;
}

std::vector<WorkbookSheet> WorkbookReader::sheets() {
    loadWorkbook();
    return _sheets;
}

std::optional<WorkbookSheet> WorkbookReader::sheetNamed(std::string_view name) {
    loadWorkbook();
    for (const WorkbookSheet& sheet : _sheets) {
        if (sheet.name == name) return sheet;
    }
    return std::nullopt;
}

bool WorkbookReader::date1904() {
    loadWorkbook();
    return _date1904;
}

std::string_view WorkbookReader::columnLetters(std::string_view reference) {
    std::size_t n = 0;
    while (n < reference.size() && !(reference[n] >= '0' && reference[n] <= '9')) ++n;
    return reference.substr(0, n);
}

std::uint64_t WorkbookReader::memoryLeft() const {
    const std::uint64_t used = (_package ? _package->heldBytes() : 0) + _parsedBytes;
    return used >= kReaderMemoryBudget ? 0 : kReaderMemoryBudget - used;
}

std::optional<std::string_view> WorkbookReader::streamedPart(const std::string& name, std::string& owned,
                                                             std::string* why) {
    std::string_view text;
    if (_archive) {
        std::string problem;
        auto entry = _archive->unzipEntry(name, &problem);
        if (!entry) {
            if (_error.empty() && !problem.empty()) _error = problem;
            if (why) *why = problem;
            return std::nullopt;
        }
        owned = std::move(*entry);
        text = owned;
    } else if (const std::string* bytes = _package ? _package->part(name) : nullptr) {
        text = *bytes;
    } else {
        return std::nullopt;
    }
    auto refuse = [&](const std::string& message) -> std::optional<std::string_view> {
        if (_error.empty()) _error = message;
        if (why) *why = message;
        owned = std::string();
        return std::nullopt;
    };
    const std::string what = "The workbook part \"" + name + "\"";
    const std::uint64_t held = (_package ? _package->heldBytes() : 0) + _parsedBytes;
    if (!withinReaderMemoryBudget(held + owned.size())) return refuse(readerMemoryRefusal(what, held + owned.size()));
    if (!XmlStream::isUtf8(text)) {
        // Rare (spreadsheet programs write UTF-8): the tree parser reads the
        // other encodings and writes the text again as UTF-8.
        const std::uint64_t needed = held + owned.size() + xmlReader::measure(text).parseMemory;
        if (!withinReaderMemoryBudget(needed)) return refuse(readerMemoryRefusal(what, needed));
        std::string problem;
        std::optional<std::string> converted;
        try {
            converted = xmlReader::utf8Text(text, &problem);
        } catch (const std::bad_alloc&) {
            problem = "it does not fit in memory.";
        }
        if (!converted) return refuse(what + (problem.empty() ? " is damaged." : ": " + problem));
        owned = std::move(*converted);
        text = owned;
    }
    _parsedBytes += owned.size();
    return text;
}

std::optional<std::string_view> WorkbookReader::worksheetText(const WorkbookSheet& sheet) {
    Worksheet& worksheet = _worksheets[sheet.part];
    if (!worksheet.loaded) {
        worksheet.loaded = true;
        if (auto text = streamedPart(sheet.part, worksheet.owned)) {
            worksheet.text = *text;
            worksheet.present = true;
        }
    }
    if (!worksheet.present) return std::nullopt;
    return worksheet.text;
}

void WorkbookReader::noteWorksheet(const WorkbookSheet& sheet, bool ok, const std::string& error) {
    Worksheet& worksheet = _worksheets[sheet.part];
    if (!worksheet.wellFormed || !ok) worksheet.wellFormed = ok;
    if (!ok && _error.empty()) _error = "The workbook part \"" + sheet.part + "\": " + error;
}

bool WorkbookReader::hasWorksheet(const WorkbookSheet& sheet) {
    auto text = worksheetText(sheet);
    if (!text) return false;
    Worksheet& worksheet = _worksheets[sheet.part];
    if (!worksheet.wellFormed) {
        WorksheetScan scan = WorksheetScan::check(*text);
        noteWorksheet(sheet, scan.ok, scan.error);
    }
    return *worksheet.wellFormed;
}

std::vector<std::string> WorkbookReader::columns(const WorkbookSheet& sheet) {
    auto text = worksheetText(sheet);
    Worksheet& worksheet = _worksheets[sheet.part];
    if (!text || worksheet.wellFormed == false) return {};
    if (!worksheet.columns) {
        WorksheetScan scan = WorksheetScan::columns(*text);
        noteWorksheet(sheet, scan.ok, scan.error);
        worksheet.columns = std::move(scan.texts);
    }
    return *worksheet.columns;
}

std::vector<std::string> WorkbookReader::values(const WorkbookSheet& sheet, std::string_view column) {
    _valuesError.clear();
    _valuesProblem.clear();
    auto text = worksheetText(sheet);
    if (!text || _worksheets[sheet.part].wellFormed == false) return {};
    // Shared strings repeat in a column, and one cell may name a long one
    // many times over: the texts are counted as they are made.
    const std::uint64_t allowed = memoryLeft();
    WorksheetScan scan = WorksheetScan::values(
        *text, column, [this](std::string_view v, std::string_view t, std::string_view s) { return cellText(v, t, s); },
        allowed);
    if (scan.overMemory) {
        // Refused, not damaged: the sheet reads as missing from now on, so
        // that a caller keeps the values it had.
        const std::uint64_t needed = kReaderMemoryBudget - allowed + scan.heldBytes;
        if (_error.empty()) {
            _error = readerMemoryRefusal("The column " + std::string(column) + " of the workbook part \"" +
                                             sheet.part + "\"",
                                         needed);
        }
        _worksheets[sheet.part].wellFormed = false;
        _valuesError = _error;
        return {};
    }
    noteWorksheet(sheet, scan.ok, scan.error);
    if (scan.ok && !_valuesProblem.empty()) {
        // A text cell whose string cannot be had: no text of the column is
        // trusted, and the sheet's other columns stay readable.
        _valuesError = "The column " + std::string(column) + " cannot be read. " + _valuesProblem;
        if (_error.empty()) _error = _valuesError;
        return {};
    }
    return std::move(scan.texts);
}

void WorkbookReader::loadSharedStrings() {
    if (_sharedStrings) return;
    _sharedStrings.emplace();
    const std::string name = relatedPart("/sharedStrings", "xl/sharedStrings.xml");
    const std::string what = "The workbook part \"" + name + "\"";
    std::string owned, refused;
    auto text = streamedPart(name, owned, &refused);
    if (!text) {
        _sharedStringsProblem = refused.empty() ? what + " is missing." : refused;
        return;
    }
    std::string problem;
    SharedStringTable table;
    try {
        table = SharedStringTable::read(*text, &problem);
    } catch (const std::bad_alloc&) {
        problem = "it does not fit in memory.";
    }
    if (!problem.empty()) {
        _sharedStringsProblem = what + ": " + problem;
        if (_error.empty()) _error = _sharedStringsProblem;
    }
    // The unpacked text goes; the table stays.
    _parsedBytes -= owned.size();
    owned = std::string();
    const std::uint64_t needed = kReaderMemoryBudget - memoryLeft() + table.heldBytes();
    if (!withinReaderMemoryBudget(needed)) {
        _sharedStringsProblem = readerMemoryRefusal(what, needed);
        if (_error.empty()) _error = _sharedStringsProblem;
    } else {
        _parsedBytes += table.heldBytes();
        *_sharedStrings = std::move(table);
    }
}

std::optional<std::string> WorkbookReader::sharedString(std::uint64_t index) {
    loadSharedStrings();
    if (index >= _sharedStrings->size()) return std::nullopt;
    // A string without a run is an empty string.
    return std::string(_sharedStrings->text(index).value_or(std::string_view()));
}

std::optional<std::string> WorkbookReader::checkStyle(std::uint64_t styleIndex) {
    if (!_stylesLoaded) {
        _stylesLoaded = true;
        const xmlReader& styles = part("styles", relatedPart("/styles", "xl/styles.xml"));
        // The custom formats by id, once; a later format of an id replaces an earlier one.
        for (pugi::xml_node format : styles.objectsByName("numFmt")) {
            pugi::xml_attribute formatCode = xmlReader::attribute(format, "formatCode");
            if (formatCode) _formatCodes[xmlReader::attribute(format, "numFmtId").value()] = formatCode.value();
        }
        std::vector<pugi::xml_node> cellXfs = styles.objectsByName("cellXfs");
        if (!cellXfs.empty()) _cellXfs = xmlReader::objectsFromElement(cellXfs.front(), "xf");
    }
    if (styleIndex >= _cellXfs.size()) return std::nullopt;
    pugi::xml_attribute id = xmlReader::attribute(_cellXfs[styleIndex], "numFmtId");
    if (!id) return std::nullopt;
    if (auto custom = _formatCodes.find(id.value()); custom != _formatCodes.end()) return custom->second;
    return NumberingFormat::shared().format(id.value());
}

const WorkbookReader::StylePlan& WorkbookReader::stylePlan(std::uint64_t styleIndex) {
    static const StylePlan kUnformatted;
    auto found = _stylePlans.find(styleIndex);
    if (found != _stylePlans.end()) return found->second;
    std::optional<std::string> format = checkStyle(styleIndex);
    // An index the workbook has no style for (the sheet comes from outside) is
    // not kept: the plans stay as many as the workbook's styles.
    if (!format) return kUnformatted;
    StylePlan plan;
    plan.formatted = true;
    std::string code = *format;
    if (CellRules::isDate(code)) {
        code = CellRules::datePattern(code);
        plan.datePattern = code;
    }
    plan.currencyPattern = CellRules::isCurrency(code);
    plan.percentPattern = CellRules::isPercent(code);
    return _stylePlans.emplace(styleIndex, std::move(plan)).first->second;
}

std::string WorkbookReader::cellText(std::string_view value, std::string_view type, std::string_view style) {
    std::string text(value);
    if (type.empty()) {
        auto styleIndex = unsignedValue(style);
        if (!styleIndex) return text;
        const StylePlan& plan = stylePlan(*styleIndex);
        if (!plan.formatted) return text;
        // Columns repeat their values (dates above all), and the locale's
        // formatters take microseconds a cell: each style formats a value once.
        std::string key(style);
        key += '\0';
        key += value;
        if (auto known = _formattedTexts.find(key); known != _formattedTexts.end()) return known->second;
        // The steps apply in turn, each to the text the one before left; only a
        // value that is a number is formatted, any other text stays as written.
        if (plan.datePattern) {
            if (auto serial = CellRules::numberValue(text)) {
                if (auto date = CellRules::dateText(*serial, *plan.datePattern, date1904(), _locale)) text = *date;
            }
        }
        for (const auto& pattern : {plan.currencyPattern, plan.percentPattern}) {
            if (!pattern) continue;
            if (auto number = CellRules::numberValue(text)) {
                if (auto formatted = CellRules::numberText(*number, *pattern, _locale)) text = *formatted;
            }
        }
        _formattedTexts.emplace(std::move(key), text);
        return text;
    }
    if (type == "s") return sharedCellText(value);
    return text;
}

std::string WorkbookReader::sharedCellText(std::string_view value) {
    // The value of a text cell is an index into the shared strings, never a
    // text of its own: when the string cannot be had, the column is refused
    // (values() reports _valuesProblem) rather than showing the index.
    // Spaces around it are allowed, as around any integer in the format.
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = value.find_first_not_of(kSpace);
    const std::string_view digits =
        first == std::string_view::npos ? std::string_view() : value.substr(first, value.find_last_not_of(kSpace) + 1 - first);
    auto fail = [&](std::string reason) {
        if (_valuesProblem.empty()) _valuesProblem = std::move(reason);
        return std::string();
    };
    std::optional<std::uint64_t> index = CellRules::isNumber(digits) ? unsignedValue(digits) : std::nullopt;
    if (!index) return fail("A text cell names the shared string \"" + std::string(value.substr(0, 32)) + "\", which is no index.");
    if (auto shared = sharedString(*index)) return std::move(*shared);
    if (!_sharedStringsProblem.empty()) return fail(_sharedStringsProblem);
    return fail("A text cell names the shared string " + std::to_string(*index) + ", but the workbook has only " +
                std::to_string(_sharedStrings->size()) + ".");
}

std::optional<std::vector<std::string>> readWorkbookColumn(const std::filesystem::path& workbook,
                                                           std::string_view sheetName, std::string_view column,
                                                           const std::string& locale, std::string* error) {
    // Only the parts read are unpacked: the workbook, its relationships, the
    // styles, the shared strings and the one sheet. Every entry's name is
    // checked first, as a whole unpack would.
    auto archive = std::make_shared<WorkbookArchive>();
    std::string problem;
    if (!archive->UnzipOpenFile(workbook, error)) return std::nullopt;
    // The same rules as a whole unpack: a workbook with a refused entry name
    // (outside the tree, twice, a link, too many) is not read at all, since
    // another program may read it otherwise.
    if (!archive->checkEntries(&problem)) {
        if (error) *error = problem;
        return std::nullopt;
    }
    WorkbookReader reader = WorkbookReader::fromArchive(archive, locale);
    auto sheet = reader.sheetNamed(sheetName);
    // One walk over the sheet reads the column and finds whether it is well formed.
    std::vector<std::string> values;
    if (sheet) values = reader.values(*sheet, column);
    if (!sheet || !reader.hasWorksheet(*sheet) || !reader.valuesError().empty()) {
        if (error) {
            *error = !reader.valuesError().empty() ? reader.valuesError()
                     : !reader.error().empty()     ? reader.error()
                                                   : "The workbook has no sheet \"" + std::string(sheetName) + "\".";
        }
        return std::nullopt;
    }
    return values;
}
