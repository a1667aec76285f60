#pragma once
// What a change of the measurement unit asks of the panels that show lengths
// in it besides the inspector: the drawers (the barcode drawer's bar height
// with its stepper, the graphic-options drawer's image offsets) and the
// preferences panel. The panels implement these; the canvas holds them as
// outlets (RectsView::setDrawersOutlet, setPreferencesOutlet), not owned.

#include "labelstock/MeasurementUnit.h"

class DrawerServices {
public:
    virtual ~DrawerServices() = default;
    // The measurement button moved on to `next`: the bar height and both image
    // offsets are read (an empty field as 0), carried from the unit before
    // `next` in the button's cycle with MeasurementUnit::convertToNext, and
    // written back; the bar-height stepper takes next's range first.
    virtual void convertFieldsToUnit(UnitKind next) = 0;
    // The bar-height stepper's range in the unit in effect.
    virtual void setBarHeightStepperRange(const MeasurementUnit::StepperRange& range) = 0;
};

class PreferencesServices {
public:
    virtual ~PreferencesServices() = default;
    // Reloads every field (lengths in the unit in effect).
    virtual void refresh() = 0;
};
