#pragma once
// The two text services the label-stock classes use: interface texts of the
// localised-text service (`Language`) and the bundle's default localised-strings
// table ("Localizable"), which names the measurement units. Both are reached
// through replaceable look-ups so that the labelstock library and its tests do
// not depend on how the application loads its tables.

#include <functional>
#include <string>

class LabelStockTexts {
public:
    using Lookup = std::function<std::string(const std::string& key)>;

    // `Language` text of a key ("Untitled", "inch", "%.2f cm"). Until a look-up is
    // installed, and whenever the look-up has no text, the key itself.
    static std::string languageString(const std::string& key);
    // The bundle's default table with an empty fallback value: an untranslated key
    // yields itself.
    static std::string bundleString(const std::string& key);

    static void setLanguageLookup(Lookup lookup);
    static void setBundleLookup(Lookup lookup);
};
