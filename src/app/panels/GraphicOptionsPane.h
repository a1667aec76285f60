#pragma once
// The graphic-options pane below the canvas: stroke, fill and image switches,
// line width (field and slider), image offsets and scales, angle, Fit Image,
// and the alignment and same-size buttons. A thin view of
// GraphicOptionsDrawer: every control shows the model's state for it and
// hands the person's edits to the model, which acts on the canvas.
//
// The pane is a revealer, closed at start; the model's shownChanged slides it
// open and shut (View ▸ "Graphic Options Pane"). Its controls are made
// after the window's first frame (or earlier, when it opens or a caller asks
// for one), not at start-up.

#include "app/panels/ControlBinder.h"
#include "app/panels/PaneWidgets.h"
#include "panels/GraphicOptionsDrawer.h"

#include <gtkmm.h>

#include <map>
#include <memory>
#include <vector>

class GraphicOptionsPane : public Gtk::Revealer, public GraphicOptionsPort {
public:
    static constexpr unsigned kSlideMilliseconds = 200;

    explicit GraphicOptionsPane(GraphicOptionsDrawer& model);
    ~GraphicOptionsPane() override;
    GraphicOptionsPane(const GraphicOptionsPane&) = delete;
    GraphicOptionsPane& operator=(const GraphicOptionsPane&) = delete;

    // The widget of a control (tests drive them as a person would).
    Gtk::Widget& widget(GraphicOptionsControl c);
    PaneEntry& field(GraphicOptionsControl c);
    PaneCheckButton& checkBox(GraphicOptionsControl c);
    Gtk::Scale& lineWidthSlider() {
        ensureBuilt();
        return _slider;
    }
    Gtk::ScrolledWindow& scroller() { return _scroller; }
    Gtk::Button& button(GraphicOptionsControl c);

    // GraphicOptionsPort
    void controlChanged(GraphicOptionsControl c) override;
    void shownChanged(bool shown) override;

    // Makes the controls and shows the model's state in them, once.
    void ensureBuilt();
    bool isBuilt() const { return _built; }

private:
    void build();
    void buildFrame();
    void show(GraphicOptionsControl c);
    Gtk::Label& caption(GraphicOptionsControl c);

    GraphicOptionsDrawer& _model;
    Gtk::ScrolledWindow _scroller;
    Gtk::Box _content{Gtk::Orientation::VERTICAL, 4};
    Gtk::Box _titleRow{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Label _title;
    Gtk::Grid _grid;
    Gtk::Scale _slider{Gtk::Orientation::HORIZONTAL};
    std::map<GraphicOptionsControl, std::unique_ptr<PaneEntry>> _fields;
    std::map<GraphicOptionsControl, std::unique_ptr<PaneCheckButton>> _checkBoxes;
    std::map<GraphicOptionsControl, std::unique_ptr<Gtk::Button>> _buttons;
    std::vector<std::unique_ptr<Gtk::Widget>> _parts;  // captions, glyphs, boxes
    // While a control is shown its handlers do nothing.
    ControlBinder<GraphicOptionsControl> _binder{[this](GraphicOptionsControl c) { show(c); }};
    bool _built = false;
};
