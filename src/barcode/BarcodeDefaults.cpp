#include "barcode/BarcodeDefaults.h"

#include "platform/Settings.h"

double gSpaceAroundBarcode = 1.0 / 18.0;

BarcodeSettings currentBarcodeSettings() {
    BarcodeSettings values;
    values.spaceAroundBarcode = gSpaceAroundBarcode;
    const Settings& settings = Settings::standard();
    for (const std::string_view key : kBarcodeIntegerDefaultKeys)
        if (settings.hasKey(key)) values.integers.emplace(key, static_cast<long>(settings.integerForKey(key)));
    return values;
}
