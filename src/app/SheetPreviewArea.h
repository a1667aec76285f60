#pragma once
// The sheet preview at the foot of the label-format pane: a miniature of the
// paper with the current format's label cells, each shown printed or skipped.
// A click on a cell changes which cells print (Shift: a run of cells skipped,
// Ctrl: printing starts at the clicked cell, plain: one cell turned over).
// The drawing and the clicks are the canvas's preview model (testPreview);
// the widget only forwards them.

#include "platform/Geometry.h"

#include <gtkmm.h>

class RectsView;

class SheetPreviewArea : public Gtk::DrawingArea {
public:
    // The height the preview asks for in the pane, in points.
    static constexpr int kHeight = 200;

    explicit SheetPreviewArea(RectsView& canvas);
    ~SheetPreviewArea() override;

    // The area the preview model lays the page out in: the widget less a
    // border of kInset points, so that the page's outline is seen whole.
    SizeF previewBounds() const;
    static constexpr double kInset = 2;

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    void pressed(int count, double x, double y);

    RectsView& _canvas;
    Glib::RefPtr<Gtk::GestureClick> _click;
    std::vector<sigc::connection> _appearance;
};
