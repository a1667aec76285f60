/*
 * Measures the label's height at its least width when GTK asks without giving one.
 */
#include "app/panels/WrappingLabel.h"

WrappingLabel::WrappingLabel(int leastWidth) : _leastWidth(leastWidth) { set_wrap(true); }

void WrappingLabel::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                  int& minimumBaseline, int& naturalBaseline) const {
    // A negative forSize means no width was given; others pass unchanged.
    if (orientation == Gtk::Orientation::VERTICAL && forSize < 0) forSize = _leastWidth;
    Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
}
