/*
 * Maps a unit kind to its translated suffix; inches, and a value outside the enum, end at "in".
 */
#include "panels/PanelUnits.h"

#include "localisation/Language.h"

std::string lengthSuffix(UnitKind unit) {
    switch (unit) {
        case UnitKind::Centimeters: return localizedText("cm");
        case UnitKind::Points: return localizedText("pt");
        case UnitKind::Picas: return localizedText("pc");
        case UnitKind::Inches: break;
    }
    return localizedText("in");
}
