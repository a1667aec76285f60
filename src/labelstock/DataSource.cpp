/*
 * Answers an outline list's questions about its rows from the label database, in a category view
 * or a flat one. Each recalc narrows the database by the search text and then collects, per
 * category, the formats whose code matches. numberOfChildren and child both consult that
 * collection first, so a row count and the items fetched under it agree. The lookups by name do
 * not consult it.
 */
#include "labelstock/DataSource.h"

#include "platform/Bundle.h"

namespace {

// Folds A to Z only, byte by byte, so the length stays the same and bytes outside ASCII pass
// unchanged.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The cast relies on every expandable item being a TCategory. Null and leaf items both give null,
// so callers test only the result.
const TCategory* asCategory(const LabelStockItem* item) {
    return item && item->isExpandable() ? static_cast<const TCategory*>(item) : nullptr;
}

}  // namespace

DataSource::DataSource() = default;

DataSource::DataSource(const std::filesystem::path& resourceFolder) : _labelTypes(resourceFolder) {}

DataSource::DataSource(LabelTypes labelTypes) : _labelTypes(std::move(labelTypes)) {}

void DataSource::changeViewType() {
    is_cat = is_cat ? 0 : 1;
    // The matches held belong to the view just left, so the same text is applied again at once.
    recalc(_filter);
}

std::string DataSource::viewButtonTitle() const {
    return Bundle::main().localizedString(is_cat ? "View by Product Number" : "View by Categories");
}

void DataSource::recalc(const std::string& filter) {
    _filter = filter;
    _labelTypes.recalc(isCategories(), filter);
    // Cleared before the early return: with no text, or in the flat view, an empty map makes each
    // category show all its formats.
    _passing.clear();
    if (filter.empty() || !isCategories()) return;
    const std::string lowerFilter = lowerAscii(filter);
    for (long position : _labelTypes.filterIndexes()) {
        const TCategory& category = _labelTypes.getCategories()[static_cast<std::size_t>(position)];
        std::vector<const TLabelType*> passing;
        for (const TLabelType* format : category.labels) {
            std::string code = format->getName();
            // "ab1" passes the code "XAB12"; the length test spares lowering codes too short to
            // match.
            if (code.size() >= lowerFilter.size() && lowerAscii(code).find(lowerFilter) != std::string::npos) {
                passing.push_back(format);
            }
        }
        if (!passing.empty()) _passing.emplace(&category, std::move(passing));
    }
}

const std::vector<const TLabelType*>* DataSource::passingFormats(const LabelStockItem* item) const {
    // A leaf or null item searches for a null key, which is never stored.
    auto found = _passing.find(asCategory(item));
    return found == _passing.end() ? nullptr : &found->second;
}

std::size_t DataSource::numberOfChildren(const LabelStockItem* item) const {
    if (!item) return _labelTypes.getCount(isCategories(), _filter);
    // In the flat view this gives null, so a category kept from the other view has no children.
    const TCategory* category = isItemExpandable(item) ? asCategory(item) : nullptr;
    if (!category) return 0;
    if (const auto* passing = passingFormats(category)) return passing->size();
    return category->count();
}

const LabelStockItem* DataSource::child(std::size_t index, const LabelStockItem* item) const {
    if (!item) return _labelTypes.objectAtIndex(index, isCategories(), _filter);
    const TCategory* category = isItemExpandable(item) ? asCategory(item) : nullptr;
    if (!category) return nullptr;
    if (const auto* passing = passingFormats(category)) return index < passing->size() ? (*passing)[index] : nullptr;
    return category->objectAtIndex(index);
}

bool DataSource::isItemExpandable(const LabelStockItem* item) const { return isCategories() && asCategory(item); }

std::string DataSource::objectValue(const LabelStockItem* item) const { return item ? item->getName() : std::string(); }

bool DataSource::showsPassingFormats(const LabelStockItem* item) const { return passingFormats(item) != nullptr; }

std::optional<DataSource::Position> DataSource::positionByName(const std::string& name) const {
    if (!isCategories()) {
        for (const TLabelType& format : _labelTypes.allLabelTypes()) {
            if (format.getName() == name) return Position{nullptr, &format};
        }
        return std::nullopt;
    }
    for (const TCategory& category : _labelTypes.getCategories()) {
        int64_t index = category.indexByName(name);
        if (index >= 0) return Position{&category, category.labels[static_cast<std::size_t>(index)]};
    }
    return std::nullopt;
}

// Category 2, position 5 packs to 2 * 65536 + 5 = 131077. A flat index is not packed, so a result
// has meaning only in the view it was taken in.
int32_t DataSource::indexByName(const std::string& name) const {
    if (!isCategories()) {
        const auto& all = _labelTypes.allLabelTypes();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].getName() == name) return static_cast<int32_t>(i);
        }
        return -1;
    }
    const auto& categories = _labelTypes.getCategories();
    for (std::size_t c = 0; c < categories.size(); ++c) {
        int64_t index = categories[c].indexByName(name);
        // The packing leaves 16 bits to the position; the delivered categories
        // hold a few hundred formats at most.
        if (index >= 0) return static_cast<int32_t>((c << 16) | static_cast<std::size_t>(index & 0xFFFF));
    }
    return -1;
}
