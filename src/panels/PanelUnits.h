#pragma once
// Lengths as both inspector panels show them: between points and the
// measurement unit in effect, and the suffix their fields carry. The unit's
// kind decides both, so a field never shows one unit and converts by another.

#include "labelstock/MeasurementUnit.h"

#include <string>

// Points into the unit: centimetres × 2.54 / 72 (the division in single
// precision, the product in double), inches / 72, picas / 12.
float unitFromPoints(UnitKind unit, float points);
// The unit into points: centimetres × 72 / 2.54 (the product in single
// precision, the division in double), inches × 72, picas × 12.
float unitToPoints(UnitKind unit, float value);
// The suffix of a length field, through the string tables: "cm", "pt", "pc", "in".
std::string lengthSuffix(UnitKind unit);
