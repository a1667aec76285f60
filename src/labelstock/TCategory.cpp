/*
 * Turns a category's fixed-size name field into UTF-8 text and finds its entries by position or by
 * exact name.
 */
#include "labelstock/TCategory.h"

std::string TCategory::getName() const {
    std::string text;
    for (unsigned char c : fieldText(name)) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Bytes from 0x80 up become two: 0xE9 gives 0xC3 0xA9. Reading them as unsigned keeps
            // them out of the ASCII branch.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

const TLabelType* TCategory::objectAtIndex(std::size_t index) const {
    return index < labels.size() ? labels[index] : nullptr;
}

int64_t TCategory::indexByName(const std::string& productName) const {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i]->getName() == productName) return static_cast<int64_t>(i);
    }
    return -1;
}
