#include "panels/PanelUnits.h"

#include "localisation/Language.h"

float unitFromPoints(UnitKind unit, float points) {
    switch (unit) {
        case UnitKind::Centimeters: return static_cast<float>(static_cast<double>(points / 72.0f) * 2.54);
        case UnitKind::Inches: return points / 72.0f;
        case UnitKind::Picas: return points / 12.0f;
        case UnitKind::Points: break;
    }
    return points;
}

float unitToPoints(UnitKind unit, float value) {
    switch (unit) {
        case UnitKind::Centimeters: return static_cast<float>(static_cast<double>(value * 72.0f) / 2.54);
        case UnitKind::Inches: return value * 72.0f;
        case UnitKind::Picas: return value * 12.0f;
        case UnitKind::Points: break;
    }
    return value;
}

std::string lengthSuffix(UnitKind unit) {
    switch (unit) {
        case UnitKind::Centimeters: return localizedText("cm");
        case UnitKind::Points: return localizedText("pt");
        case UnitKind::Picas: return localizedText("pc");
        case UnitKind::Inches: break;
    }
    return localizedText("in");
}
