#pragma once
// The stock-format list's data: the delivered database shown either by
// category (categories as expandable rows, their formats as leaves) or flat by
// product number, narrowed by the search text.
//
// Under a search text F (compared without regard to case), the top level holds
// the items LabelTypes::recalc lets through; a category shows the formats whose
// code is at least as long as F and contains it, and all of its formats when
// none does (a category listed for its own name). The answers hold the search
// text of the last `recalc`, so the rows a list shows and these answers agree
// until the next one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "labelstock/LabelTypes.h"

class DataSource {
public:
    // Loads the whole database from the bundle's resources.
    DataSource();
    // Loads it from the stock files in a folder.
    explicit DataSource(const std::filesystem::path& resourceFolder);
    // Takes a database loaded before.
    explicit DataSource(LabelTypes labelTypes);

    // Items handed to a list point into the database: it is not copied or moved.
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const LabelTypes& labelTypes() const { return _labelTypes; }

    // True while the list shows categories (at creation); false: flat by product number.
    bool isCategories() const { return is_cat != 0; }
    // Switches between the two views and narrows the new one by the same text.
    void changeViewType();
    // The title of the button that switches the view: the view it offers
    // ("View by Product Number" while categories are shown), from the bundle's
    // default table.
    std::string viewButtonTitle() const;

    // Narrows the list in use by a search text.
    void recalc(const std::string& filter);
    const std::string& formatFilter() const { return _filter; }

    // ---- outline answers; a null item is the top level
    std::size_t numberOfChildren(const LabelStockItem* item) const;
    const LabelStockItem* child(std::size_t index, const LabelStockItem* item) const;
    // Only a category, and only while categories are shown.
    bool isItemExpandable(const LabelStockItem* item) const;
    // The category name or the product code.
    std::string objectValue(const LabelStockItem* item) const;
    // A category that shows formats passing the search text (not all of them
    // for want of one); such categories are shown expanded.
    bool showsPassingFormats(const LabelStockItem* item) const;

    // Where the first format of that name (exactly) stands: by category, the
    // category's position times 65536 plus the format's position inside it
    // (category << 16 | position); flat, its position in the flat list; -1 when
    // no stock format has that name.
    int32_t indexByName(const std::string& name) const;

    // The same format as items: its category (none in the flat list) and itself.
    struct Position {
        const TCategory* category;
        const TLabelType* format;
    };
    std::optional<Position> positionByName(const std::string& name) const;

private:
    const std::vector<const TLabelType*>* passingFormats(const LabelStockItem* item) const;

    LabelTypes _labelTypes;
    uint8_t is_cat = 1;
    std::string _filter;
    // The formats of each category that pass the search text, for the categories
    // that have any.
    std::unordered_map<const TCategory*, std::vector<const TLabelType*>> _passing;
};
