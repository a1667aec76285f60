#pragma once
// The calibration panel shown before every print: a modal window over the
// document window that shows what the panel model (PrintingPanel) says and
// hands the user's edits back to it. Offsets and bleed are spin buttons
// showing "0.00 in" or "0.00 cm", the unit is a drop-down, crop and trim marks
// are check boxes, and the preview draws the model's calibration picture; it
// is dragged with the pointer or moved with the arrow keys. The buttons end
// the panel with their tags: Cancel 0, Print 1, Print Outlines 3 (the close
// box and Escape as Cancel). The model's owner learns the result through the
// model's onEnd and takes the window away.

#include "platform/Geometry.h"

#include <gtkmm.h>

class PrintingPanel;

class CalibrationWindow : public Gtk::Window {
public:
    // The preview's size in points; the window does not resize, so the
    // model's view keeps these bounds.
    static constexpr SizeF kPreviewSize{420, 260};

    CalibrationWindow(Gtk::Window& parent, PrintingPanel& panel);
    ~CalibrationWindow() override;

    // The panel has ended: the window no longer shows it or hands it edits.
    void detach();

    // The controls, for tests that drive them.
    Gtk::SpinButton& offsetXField() { return _offsetX; }
    Gtk::SpinButton& offsetYField() { return _offsetY; }
    Gtk::SpinButton& bleedField() { return _bleed; }
    Gtk::DropDown& unitMenu() { return _unit; }
    Gtk::CheckButton& cropCheck() { return _crop; }
    Gtk::CheckButton& trimCheck() { return _trim; }
    Gtk::DrawingArea& preview() { return _preview; }

private:
    void buildLayout();
    void connectControls();
    // Shows the model's values in every control.
    void showControls();
    void lengthField(Gtk::SpinButton& field, bool offset);
    void drawPreview(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    void end(int tag);

    PrintingPanel& _panel;
    Gtk::Box _content{Gtk::Orientation::VERTICAL};
    Gtk::DrawingArea _preview;
    Gtk::SpinButton _offsetX, _offsetY, _bleed;
    Gtk::DropDown _unit;
    Gtk::CheckButton _crop, _trim;
    // True while the window itself sets its controls: their change signals
    // are not the user's edits then.
    bool _showing = false;
    bool _attached = true;
    std::vector<sigc::connection> _appearance;
    // Where the current drag started, in the preview's coordinates.
    PointF _dragStart{};
};
