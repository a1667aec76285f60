#pragma once
// The suffix of a length field in both inspector panels. Their lengths convert
// through Length (fromPoints(…).inUnitF and fromUnitF), by the same unit kind,
// so a field never shows one unit and converts by another.

#include "labelstock/MeasurementUnit.h"

#include <string>

// Through the string tables: "cm", "pt", "pc", "in".
std::string lengthSuffix(UnitKind unit);
