#pragma once
// A group of stock entries that share a category text, in load order.

#include <cstdint>
#include <string>
#include <vector>

#include "labelstock/LabelStockItem.h"
#include "labelstock/TLabelType.h"

class TCategory : public LabelStockItem {
public:
    char name[TLabelType::kTextSize] = {};
    std::vector<const TLabelType*> labels;  // owned by the database's entry array

    // The name, read as ASCII (other bytes as Latin-1).
    std::string getName() const override;
    bool isExpandable() const override { return true; }
    std::size_t count() const { return labels.size(); }
    // The entry at a position; nothing when the position is not below `count`.
    const TLabelType* objectAtIndex(std::size_t index) const;
    // Position of the first entry whose name equals the given one; -1 when none.
    int64_t indexByName(const std::string& productName) const;
};
