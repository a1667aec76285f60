#pragma once
// The delivered stock database: every vendor sheet format of the bundle, loaded
// once at start-up into one array of entries, grouped into sorted categories, with
// the index list of the stock-format list's name filter.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labelstock/TCategory.h"
#include "labelstock/TLabelType.h"

class LabelTypes {
public:
    // Loads the whole database from the bundle's resources.
    LabelTypes();
    // Loads the whole database from the stock files in a folder. A missing file
    // contributes no entries.
    explicit LabelTypes(const std::filesystem::path& resourceFolder);

    // The categories point into the entry array, so a database is not copied.
    LabelTypes(const LabelTypes&) = delete;
    LabelTypes& operator=(const LabelTypes&) = delete;
    LabelTypes(LabelTypes&&) = default;
    LabelTypes& operator=(LabelTypes&&) = default;

    const std::vector<TLabelType>& allLabelTypes() const { return labelTypes; }
    const std::vector<TCategory>& getCategories() const { return categories; }

    // Rebuilds the filter's index list for the category list (byCategory) or the
    // flat list: positions of the items whose lower-case name contains the
    // lower-case filter text, and in the category list also of the categories one
    // of whose entries has a matching code. An item whose name is shorter than
    // the filter text is passed over entirely.
    void recalc(bool byCategory, const std::string& filter);
    // Rows at the top level of the stock-format list.
    std::size_t getCount(bool byCategory, const std::string& filter) const;
    // The top-level item of a row; nothing when there is none.
    const LabelStockItem* objectAtIndex(std::size_t row, bool byCategory, const std::string& filter) const;
    // The category text of the first entry (in load order) of that name.
    std::optional<std::string> categoryByProductName(const std::string& productName) const;

    const std::vector<long>& filterIndexes() const { return mfilter_idx; }
    // Codes the text-file readers found a second time, one report per earlier entry.
    const std::vector<std::string>& duplicateReports() const { return duplicates; }

    // Loading steps, in the order the constructor runs them.
    void readLabelTypes(const std::filesystem::path& file);        // CR-separated, inches
    void readLabels(const std::filesystem::path& file);            // "AveryUSmore": UTF-8 lines
    void readLabelTypesString(const std::filesystem::path& file);  // LF lines, millimetres
    void readXmlTypes(const std::filesystem::path& file);
    void makeCategories();
    void sortCategories();

private:
    void load(const std::filesystem::path& folder);
    // Appends an entry of the record parser, reporting each earlier entry of that code.
    void appendReported(const TLabelType& entry);
    void append(const TLabelType& entry);

    std::vector<TLabelType> labelTypes;
    std::vector<TCategory> categories;
    std::vector<long> mfilter_idx;
    int labelMode = 0;  // 0: grouped by category text; otherwise by type text
    std::map<std::string, int, std::less<>> codeCounts;
    std::vector<std::string> duplicates;
};
