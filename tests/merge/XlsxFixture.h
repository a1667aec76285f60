#pragma once
// Small workbooks written by the tests (and the workbook benchmark) themselves with
// minizip's writer: the parts are given as text, or built from rows of cells.

#include <minizip/zip.h>

#include <stdexcept>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "workbook-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    std::filesystem::path path;
};

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;           // no compression
    unsigned long unixMode = 0;    // file type and permissions, e.g. 0120777 for a link
};

inline bool writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.external_fa = entry.unixMode << 16;
        // version made by: Unix (3) in the high byte, so the mode bits count
        int ok = zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         entry.stored ? 0 : Z_DEFLATED, entry.stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                         -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                         entry.unixMode ? (3 << 8) | 20 : 20, 0, 1);
        if (ok != ZIP_OK) return false;
        zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

// One cell: its reference, type ("" for none), style index ("" for none) and the
// content of its "v" element (nullptr for no "v" element).
struct Cell {
    std::string ref;
    std::string type;
    std::string style;
    const char* value;
    std::string extra;  // further XML inside the cell, e.g. an inline string
};

inline std::string worksheetXml(const std::vector<std::vector<Cell>>& rows) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<dimension ref=\"A1\"/><sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (const Cell& c : rows[r]) {
            xml += "<c r=\"" + c.ref + "\"";
            if (!c.type.empty()) xml += " t=\"" + c.type + "\"";
            if (!c.style.empty()) xml += " s=\"" + c.style + "\"";
            xml += ">";
            if (c.value) xml += std::string("<v>") + c.value + "</v>";
            xml += c.extra + "</c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

struct SheetSpec {
    std::string name;
    long sheetId;
    std::string part;  // e.g. "worksheets/sheet1.xml" (relative to xl/)
    std::string xml;
};

// A whole workbook: sheets (in the order of the workbook part), shared strings and
// custom number formats with the cell styles that use them.
struct WorkbookFixture {
    std::vector<SheetSpec> sheets;
    std::vector<std::string> sharedStrings;  // each the inner XML of one "si"
    std::vector<std::pair<int, std::string>> numFmts;  // custom id, code
    std::vector<int> cellXfs{0};                        // numFmtId of each style index
    bool date1904 = false;

    std::vector<ZipEntry> entries() const {
        std::vector<ZipEntry> out;
        // Content types as a spreadsheet program writes them (other readers find the parts by them).
        const std::string ml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
        std::string types =
            "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ml + "sheet.main+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ml + "sharedStrings+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + ml + "styles+xml\"/>";
        for (const SheetSpec& sheet : sheets) {
            std::string name = sheet.part.starts_with("/") ? sheet.part : "/xl/" + sheet.part;
            types += "<Override PartName=\"" + name + "\" ContentType=\"" + ml + "worksheet+xml\"/>";
        }
        out.push_back({"[Content_Types].xml", types + "</Types>"});
        std::string workbook =
            "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
        if (date1904) workbook += "<workbookPr date1904=\"1\"/>";
        workbook += "<sheets>";
        std::string rels =
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            std::string id = "rId" + std::to_string(i + 1);
            workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + std::to_string(sheets[i].sheetId) +
                        "\" r:id=\"" + id + "\"/>";
            rels += "<Relationship Id=\"" + id +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                    "Target=\"" + sheets[i].part + "\"/>";
            const std::string& part = sheets[i].part;
            out.push_back({part.starts_with("/") ? part.substr(1) : "xl/" + part, sheets[i].xml});
        }
        rels += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
        out.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
        out.push_back({"xl/_rels/workbook.xml.rels", rels});
        std::string strings = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                              "spreadsheetml/2006/main\">";
        for (const std::string& si : sharedStrings) strings += "<si>" + si + "</si>";
        out.push_back({"xl/sharedStrings.xml", strings + "</sst>"});
        std::string styles = "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/"
                             "spreadsheetml/2006/main\"><numFmts>";
        for (const auto& [id, code] : numFmts) {
            styles += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>";
        }
        styles += "</numFmts><cellXfs>";
        for (int id : cellXfs) styles += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\"/>";
        out.push_back({"xl/styles.xml", styles + "</cellXfs></styleSheet>"});
        return out;
    }
};
