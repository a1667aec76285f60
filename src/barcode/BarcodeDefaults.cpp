/*
 * Builds a fresh BarcodeSettings from the quiet zone and stored integers.
 */
#include "barcode/BarcodeDefaults.h"

#include "platform/Settings.h"

BarcodeSettings currentBarcodeSettings(double spaceAroundBarcode) {
    BarcodeSettings values;
    values.spaceAroundBarcode = spaceAroundBarcode;
    const Settings& settings = Settings::standard();
    // A key with no stored value stays out of the map.
    for (const std::string_view key : kBarcodeIntegerDefaultKeys)
        if (settings.hasKey(key)) values.integers.emplace(key, static_cast<long>(settings.integerForKey(key)));
    return values;
}
