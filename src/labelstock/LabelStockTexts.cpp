/*
 * Holds the two replaceable look-ups for the whole process and answers with the key itself when a
 * look-up is not installed or returns empty text.
 */
#include "labelstock/LabelStockTexts.h"

#include <utility>

namespace {
LabelStockTexts::Lookup& languageLookup() {
    // Created on first use, so a call during static initialisation elsewhere finds it constructed.
    static LabelStockTexts::Lookup lookup;
    return lookup;
}
LabelStockTexts::Lookup& bundleLookup() {
    static LabelStockTexts::Lookup lookup;
    return lookup;
}
std::string lookUp(const LabelStockTexts::Lookup& lookup, const std::string& key) {
    if (!lookup) return key;
    std::string text = lookup(key);
    return text.empty() ? key : text;
}
}  // namespace

std::string LabelStockTexts::languageString(const std::string& key) { return lookUp(languageLookup(), key); }
std::string LabelStockTexts::bundleString(const std::string& key) { return lookUp(bundleLookup(), key); }
void LabelStockTexts::setLanguageLookup(Lookup lookup) { languageLookup() = std::move(lookup); }
void LabelStockTexts::setBundleLookup(Lookup lookup) { bundleLookup() = std::move(lookup); }
