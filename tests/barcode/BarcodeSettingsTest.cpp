#include "barcode/BarcodeDefaults.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

// The barcode object takes the settings once, as a copy, for each measure or draw.
TEST(BarcodeSettings, TheBarcodeObjectTakesItsSettingsAsTheyAreNow) {
    Settings::standard().setInteger(3, "codabarStart");
    const BarcodeSettings taken = currentBarcodeSettings(0.1);
    Settings::standard().removeObjectForKey("codabarStart");
    EXPECT_EQ(taken.integer("codabarStart"), 3);
    EXPECT_FALSE(taken.integer("codabarEnd"));
    EXPECT_DOUBLE_EQ(taken.spaceAroundBarcode, 0.1);
    // A copy: what changes afterwards does not reach a drawing made with it.
    EXPECT_FALSE(currentBarcodeSettings().integer("codabarStart"));
}

