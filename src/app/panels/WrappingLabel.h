#pragma once
// A label that wraps its text inside a pane of some least width. Asked for its
// height without a width, GTK's own label answers with the height of one
// line, though it takes more lines once it is given the pane's width; a
// divider over such a pane then asks for less height than its children take
// and GTK warns of overlapping widgets. This label answers with its height at
// the least width it is ever given, which no wider allocation exceeds.

#include <gtkmm.h>

class WrappingLabel : public Gtk::Label {
public:
    // `leastWidth`: the narrowest width the label is allocated.
    explicit WrappingLabel(int leastWidth);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;

private:
    int _leastWidth;
};
