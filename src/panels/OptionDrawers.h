#pragma once
// The two option panes beside the canvas, made and plugged in together: the
// graphic-options pane and the barcode pane become the canvas's outlets, and
// this object its drawers' outlet for the measurement unit (DrawerServices).
// The window makes one after the canvas and destroys it before the canvas.

#include "canvas/MeasurementServices.h"
#include "canvas/RectsView.h"
#include "panels/BarcodeDrawer.h"
#include "panels/GraphicOptionsDrawer.h"

class OptionDrawers : public DrawerServices {
public:
    explicit OptionDrawers(RectsView& view);
    ~OptionDrawers() override;
    OptionDrawers(const OptionDrawers&) = delete;
    OptionDrawers& operator=(const OptionDrawers&) = delete;

    GraphicOptionsDrawer& graphicOptions() { return _graphic; }
    BarcodeDrawer& barcode() { return _barcode; }

    // Both panes' fields carried into the next unit (GraphicOptionsDrawer and
    // BarcodeDrawer::convertFieldsToUnit).
    void convertFieldsToUnit(UnitKind next) override;
    void setBarHeightStepperRange(const MeasurementUnit::StepperRange& range) override;

private:
    RectsView& _view;
    GraphicOptionsDrawer _graphic;
    BarcodeDrawer _barcode;
};
