#pragma once
// The reading core of the workbook merge source: the sheet list of a workbook,
// the column names of a sheet and the texts of one column, cell by cell, as labels
// show them. The barcode panel's workbook picker and the refresh of merge data
// both read through it, so the same cell gives the same text on both sides.
//
// The small parts (the workbook, its relationships, the styles) are parsed
// into trees at most once per reader (the part cache). The large ones are
// walked instead, keeping only what is asked for: a worksheet once for each
// read of its columns or values (WorksheetScan), the shared strings once into
// a table (SharedStringTable). A missing or malformed part reads as empty: no
// sheets, no columns, values unformatted; error() says why a part that exists
// was not read. Text cells are the exception: their values are indexes into
// the shared strings, so a column with one whose string cannot be had is
// refused (valuesError()) rather than read as numbers.
//
// Everything held is counted against the reader memory budget
// (platform/MemoryBudget.h): what the package holds, the parsed trees (each
// estimated before it is parsed, xmlReader::measure), the worksheet texts
// unpacked from an archive, the shared-string table and the texts of a column
// as they are made. A part that would take it past the budget is not read: it
// reads as empty and error() says why.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "merge/SharedStringTable.h"
#include "merge/WorkbookArchive.h"
#include "merge/xmlReader.h"

// One sheet of the workbook part: its name and id as the sheet list shows them,
// and the worksheet part that its relationship names.
struct WorkbookSheet {
    std::string name;
    long sheetId = 0;
    std::string part;  // e.g. "xl/worksheets/sheet2.xml"
    friend bool operator==(const WorkbookSheet&, const WorkbookSheet&) = default;
};

class WorkbookReader {
public:
    // `locale` names the locale of dates and numbers ("en_US"); empty: the user's.
    explicit WorkbookReader(std::shared_ptr<const WorkbookPackage> package, std::string locale = {});
    // Reads the parts of an open archive on demand, after its entries were
    // checked (WorkbookArchive::checkEntries): only the parts asked for are
    // unpacked, each parsed where it was unpacked.
    static WorkbookReader fromArchive(std::shared_ptr<WorkbookArchive> archive, std::string locale = {});

    // The "sheet" elements of the workbook part, in order.
    std::vector<WorkbookSheet> sheets();
    // The sheet of that name (names are unique in a workbook); nothing when none.
    std::optional<WorkbookSheet> sheetNamed(std::string_view name);
    // Whether the sheet's worksheet part exists and is well formed; false too
    // once a column of it was refused for the memory budget, so that a caller
    // that checks after reading keeps the values it had.
    bool hasWorksheet(const WorkbookSheet& sheet);
    // The column names of a sheet: the letters of the cell references of the first
    // row that has cells, each once.
    std::vector<std::string> columns(const WorkbookSheet& sheet);
    // The texts of a column: one per cell of that column (its letters equal the
    // column name exactly) that has a value element, in document order; none
    // when the sheet is missing, malformed or its texts pass the budget, and
    // none when a text cell of the column names a shared string that cannot
    // be had (the shared strings missing, damaged, refused, or the index no
    // number or past their end): an index is never shown as a text.
    std::vector<std::string> values(const WorkbookSheet& sheet, std::string_view column);
    // Why the last values() gave no texts although the sheet read (the budget,
    // or a shared string that cannot be had); empty otherwise.
    const std::string& valuesError() const { return _valuesError; }

    // The text of one cell with value text V, cell type and style index as written.
    std::string cellText(std::string_view value, std::string_view type, std::string_view style);
    // Shared string K: the texts of all its runs joined (empty when it has
    // none); nothing when K is out of range or the shared strings cannot be read.
    std::optional<std::string> sharedString(std::uint64_t index);
    // The format code of cell style X: a custom code of the styles part (the last
    // of that id wins) or the built-in one; nothing when there is none.
    std::optional<std::string> checkStyle(std::uint64_t styleIndex);
    // Whether the workbook counts days from 1904 instead of 1900.
    bool date1904();

    // The letters of a cell reference: "AB12" gives "AB".
    static std::string_view columnLetters(std::string_view reference);

    // Why a part was not read (the first such reason); empty when every part
    // asked for was parsed.
    const std::string& error() const { return _error; }

private:
    // What the cell rules make of one style: its format code as a date pattern, a
    // currency pattern and a percent pattern, worked out once per style.
    struct StylePlan {
        bool formatted = false;
        std::optional<std::string> datePattern;
        std::optional<std::string> currencyPattern;
        std::optional<std::string> percentPattern;
    };
    const StylePlan& stylePlan(std::uint64_t styleIndex);
    const xmlReader& part(const std::string& key, const std::string& name);
    // The XML text of a part that is walked rather than parsed: from the
    // package, or unpacked from the archive (and then kept, counted against
    // the budget); converted to UTF-8 where it is written otherwise. Nothing
    // when the part is missing or refused (error() and `why` say why).
    std::optional<std::string_view> streamedPart(const std::string& name, std::string& owned,
                                                 std::string* why = nullptr);
    // A worksheet's text, unpacked once; nothing when it is missing or refused.
    std::optional<std::string_view> worksheetText(const WorkbookSheet& sheet);
    // Notes a worksheet's verdict after a walk, and its error.
    void noteWorksheet(const WorkbookSheet& sheet, bool ok, const std::string& error);
    std::uint64_t memoryLeft() const;
    std::string relatedPart(std::string_view typeSuffix, const char* fallback);
    void loadWorkbook();
    void loadSharedStrings();
    // The text of a cell of type "s"; notes in _valuesProblem when the string cannot be had.
    std::string sharedCellText(std::string_view value);

    std::shared_ptr<const WorkbookPackage> _package;
    std::shared_ptr<WorkbookArchive> _archive;
    std::string _locale;
    std::string _error;
    std::uint64_t _parsedBytes = 0;  // estimated memory of the parts parsed so far
    // The part cache. Worksheets are filed by their part, not their id: two sheets
    // of a damaged workbook may share an id.
    std::map<std::string, std::unique_ptr<xmlReader>> _sitems;
    bool _workbookLoaded = false;
    bool _date1904 = false;
    std::vector<WorkbookSheet> _sheets;
    std::map<std::string, std::string> _workbookRelations;  // id -> part
    std::map<std::string, std::string> _relationTypes;      // part -> relationship type
    // Worksheets by part: the text unpacked from an archive (a package keeps
    // its own), and whether the text is well formed once a walk has told.
    struct Worksheet {
        bool loaded = false;
        bool present = false;
        std::string owned;
        std::string_view text;
        std::optional<bool> wellFormed;
        // The column names, once read: the refresh asks for them per object.
        std::optional<std::vector<std::string>> columns;
    };
    std::map<std::string, Worksheet> _worksheets;
    std::optional<SharedStringTable> _sharedStrings;
    // Why the shared strings could not be read (missing, damaged, refused); empty when they were.
    std::string _sharedStringsProblem;
    // The first shared string a walk of values() could not have, and the verdict of the last values().
    std::string _valuesProblem, _valuesError;
    bool _stylesLoaded = false;
    std::unordered_map<std::string, std::string> _formatCodes;  // custom numFmtId -> formatCode, the last wins
    std::vector<pugi::xml_node> _cellXfs;
    // Plans of the styles cells have used; at most one per style of the workbook.
    std::unordered_map<std::uint64_t, StylePlan> _stylePlans;
    // Texts of formatted cells by style and value ("style\0value").
    std::unordered_map<std::string, std::string> _formattedTexts;
};

// The refresh side: the values of a stored sheet name and column of a workbook
// file, read anew; nothing when the workbook cannot be unpacked, has no sheet of
// that name or its sheet is refused (the object's values then stay as they
// were), with the reason in `error` when one is known.
std::optional<std::vector<std::string>> readWorkbookColumn(const std::filesystem::path& workbook,
                                                           std::string_view sheetName, std::string_view column,
                                                           const std::string& locale = {},
                                                           std::string* error = nullptr);
