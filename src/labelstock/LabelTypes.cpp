/*
 * Builds the stock list from the files of one folder and serves it as rows, by category or flat.
 * load appends every accepted entry to labelTypes, then groups the entries into categories and
 * sorts those. The categories point into labelTypes, so that vector must not grow or move once
 * they are made. For a search, recalc stores the matching positions in mfilter_idx, and getCount
 * and objectAtIndex read rows through it. Call recalc first whenever the view or the filter
 * changes, and pass the same two values to all three.
 */
#include "labelstock/LabelTypes.h"

#include <algorithm>
#include <cstring>

#include <glib.h>

#include "platform/Bundle.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"

#include "labelstock/LabelStockReader.h"
#include "labelstock/xmlFormatsReader.h"

namespace {

// The label-stock lists ship at a few dozen kilobytes each; a list is never
// near this, and a larger file is not read.
constexpr std::size_t kMaxListBytes = 8u << 20;

std::optional<std::string> readFile(const std::filesystem::path& path) { return readFileText(path, kMaxListBytes); }

// Only A to Z change, so the length stays the same and the bytes of other UTF-8 characters are
// left alone.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The filter rule for one name: examined only when at least as long as the
// filter text, then matched without regard to case.
bool nameMatches(std::string_view name, const std::string& lowerFilter) {
    return name.size() >= lowerFilter.size() && lowerAscii(name).find(lowerFilter) != std::string::npos;
}

}  // namespace

LabelTypes::LabelTypes() {
    std::filesystem::path folder = Bundle::main().resourcePath();
    // Without a resource folder the lists stay empty.
    if (!folder.empty()) load(folder);
}

LabelTypes::LabelTypes(const std::filesystem::path& folder) { load(folder); }

void LabelTypes::load(const std::filesystem::path& folder) {
    labelTypes.reserve(2048);
    // The reading order is the order of the flat list and of the entries within a category, and it
    // decides which entry categoryByProductName finds first.
    readLabelTypes(folder / "AveryA4.txt");
    readLabelTypes(folder / "AveryUS.txt");
    readLabels(folder / "AveryUSmore.txt");
    readLabelTypesString(folder / "Herma.txt");
    readLabelTypesString(folder / "Sigel.txt");
    readXmlTypes(folder / "lblformats.xml");
    // Has to follow the last reader: it stores addresses of entries, which a later push_back could
    // move.
    makeCategories();
    sortCategories();
}

void LabelTypes::append(const TLabelType& entry) {
    labelTypes.push_back(entry);
    // Counted for every source, so a code read by readLabels is still known when a later file
    // repeats it.
    ++codeCounts[std::string(fieldText(entry.productCode))];
}

void LabelTypes::appendReported(const TLabelType& entry) {
    std::string code(fieldText(entry.productCode));
    if (auto found = codeCounts.find(code); found != codeCounts.end()) {
        // One report for each earlier entry with the code: the second entry reports it once, the
        // third twice. The repeated entry is still added afterwards.
        for (int i = 0; i < found->second; ++i) {
            logText(code);
            duplicates.push_back(code);
        }
    }
    append(entry);
}

void LabelTypes::readLabelTypes(const std::filesystem::path& file) {
    auto data = readFile(file);
    // A list that cannot be read is skipped; the others still load.
    if (!data) return;
    // The Avery files are read as bytes and cut at CR only: they predate LF.
    for (std::string_view record : LabelStockReader::splitAtCR(*data)) {
        if (auto entry = LabelStockReader::parseRecord(record, false)) appendReported(*entry);
    }
}

void LabelTypes::readLabels(const std::filesystem::path& file) {
    auto data = readFile(file);
    // The file is UTF-8 text; a file that is not contributes nothing.
    if (!data || !g_utf8_validate(data->data(), static_cast<gssize>(data->size()), nullptr)) return;
    std::string_view text(*data);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view line = text.substr(start, lf - start);
        start = lf + 1;
        // A line holding only a CR gets past this test, but parseColumns rejects it for having
        // fewer than 13 columns.
        if (line.empty()) continue;
        // Repeated codes are added without being reported here.
        if (auto entry = LabelStockReader::parseColumns(line)) append(*entry);
    }
}

void LabelTypes::readLabelTypesString(const std::filesystem::path& file) {
    auto data = readFile(file);
    if (!data) return;
    for (std::string_view line : LabelStockReader::splitLines(*data)) {
        if (auto entry = LabelStockReader::parseRecord(line, true)) appendReported(*entry);
    }
}

void LabelTypes::readXmlTypes(const std::filesystem::path& file) {
    auto reader = xmlFormatsReader::open(file);
    if (!reader) return;
    std::vector<TLabelType> entries = reader->readFormats();
    // Growing the vector may move the entries, which is harmless only because no category points
    // to them yet.
    labelTypes.reserve(labelTypes.size() + entries.size());
    for (const TLabelType& entry : entries) append(entry);
}

void LabelTypes::makeCategories() {
    categories.clear();
    // Maps to positions rather than pointers, because `categories` moves its elements as it grows.
    std::map<std::string, std::size_t, std::less<>> byName;  // category text -> position
    for (const TLabelType& entry : labelTypes) {
        // The same entries are grouped by category text in mode 0 and by type in any other mode.
        std::string_view key = labelMode == 0 ? fieldText(entry.productCategory) : fieldText(entry.productType);
        auto found = byName.find(key);
        if (found == byName.end()) {
            TCategory category;
            TLabelType::copyText(category.name, key);
            categories.push_back(std::move(category));
            found = byName.emplace(std::string(key), categories.size() - 1).first;
        }
        // Points at the element inside labelTypes; the loop variable is a reference, not a copy.
        categories[found->second].labels.push_back(&entry);
    }
}

void LabelTypes::sortCategories() {
    // Byte order: upper case before lower case, digits compared as characters.
    std::sort(categories.begin(), categories.end(), [](const TCategory& a, const TCategory& b) {
        return std::strncmp(a.name, b.name, TLabelType::kTextSize) < 0;
    });
}

void LabelTypes::recalc(bool byCategory, const std::string& filter) {
    // Cleared even for an empty filter, which needs no positions because rows then count the full
    // list.
    mfilter_idx.clear();
    if (filter.empty()) return;
    std::string lowerFilter = lowerAscii(filter);
    if (byCategory) {
        for (std::size_t i = 0; i < categories.size(); ++i) {
            const TCategory& category = categories[i];
            std::string name = category.getName();
            if (name.size() < lowerFilter.size()) continue;
            if (lowerAscii(name).find(lowerFilter) != std::string::npos) {
                mfilter_idx.push_back(static_cast<long>(i));
                // Skips the entries, so a category whose own name matches is stored once.
                continue;
            }
            // One matching entry is enough to list the category; the break keeps it from being
            // stored again for further matches.
            for (const TLabelType* entry : category.labels) {
                if (nameMatches(entry->getName(), lowerFilter)) {
                    mfilter_idx.push_back(static_cast<long>(i));
                    break;
                }
            }
        }
    } else {
        // Positions are stored in ascending order, so the filtered rows keep the order of the full
        // list.
        for (std::size_t i = 0; i < labelTypes.size(); ++i) {
            if (nameMatches(labelTypes[i].getName(), lowerFilter)) mfilter_idx.push_back(static_cast<long>(i));
        }
    }
}

std::size_t LabelTypes::getCount(bool byCategory, const std::string& filter) const {
    std::size_t full = byCategory ? categories.size() : labelTypes.size();
    // The filter text is only tested for being empty; the number comes from the last recalc.
    return filter.empty() ? full : mfilter_idx.size();
}

const LabelStockItem* LabelTypes::objectAtIndex(std::size_t row, bool byCategory, const std::string& filter) const {
    std::size_t position = row;
    if (!filter.empty()) {
        if (row >= mfilter_idx.size()) return nullptr;
        // With stored positions 3 and 7, row 1 gives element 7 and row 2 gives null.
        position = static_cast<std::size_t>(mfilter_idx[row]);
    }
    // Also covers unfiltered rows past the end. The pointer refers to an element of the vector and
    // lasts only while that vector is unchanged.
    if (byCategory) return position < categories.size() ? &categories[position] : nullptr;
    return position < labelTypes.size() ? &labelTypes[position] : nullptr;
}

std::optional<std::string> LabelTypes::categoryByProductName(const std::string& productName) const {
    for (const TLabelType& entry : labelTypes) {
        // Compares the whole name with regard to case, unlike the search, and the first match
        // wins. The answer is the category text even when the grouping is by type.
        if (entry.getName() == productName) return std::string(fieldText(entry.productCategory));
    }
    return std::nullopt;
}
