/*
 * Registers two panes and itself as the canvas's outlets for as long as the object lives, and
 * passes unit changes on to the panes.
 */
#include "panels/OptionDrawers.h"

OptionDrawers::OptionDrawers(RectsView& view) : _view(view), _graphic(view), _barcode(view) {
    _view.setGraphicOptDrawerOutlet(&_graphic);
    _view.setBarcodeOptDrawerOutlet(&_barcode);
    _view.setDrawersOutlet(this);
}

// The body runs before the member panes are destroyed, so the canvas never points at a dead pane.
OptionDrawers::~OptionDrawers() {
    _view.setDrawersOutlet(nullptr);
    _view.setBarcodeOptDrawerOutlet(nullptr);
    _view.setGraphicOptDrawerOutlet(nullptr);
}

void OptionDrawers::convertFieldsToUnit(UnitKind next) {
    _graphic.convertFieldsToUnit(next);
    _barcode.convertFieldsToUnit(next);
}

void OptionDrawers::setBarHeightStepperRange(const MeasurementUnit::StepperRange& range) {
    _barcode.setBarHeightStepperRange(range);
}
