#pragma once
// An item of the stock-format list: a category (which expands into its entries)
// or one stock entry (a leaf that becomes a format when picked).

#include <string>

class LabelStockItem {
public:
    virtual ~LabelStockItem() = default;
    virtual std::string getName() const = 0;
    virtual bool isExpandable() const = 0;
};
