#pragma once
// The object inspector's five pages in the side panel: "Geometry", "Line,
// Fill and Shadow", "Image", "Text" and "Arrange". Every widget shows what the
// toolkit-free ObjectInfo (src/panels/ObjectInfo.h) says of its control and
// hands the person's edits back to it; nothing is decided here.
//
// Widgets by control kind: a field and its stepper are one UnitSpinButton;
// sliders are scales (a drag from press to release is one undo step); check
// boxes show a mixed state as inconsistent; colour wells are colour buttons;
// the line patterns' pop-up draws each dash pattern; the text alignment is a
// row of linked toggle buttons; the arrangement commands are buttons with
// their artwork.
//
// Showing a value never fires an edit: while a control is being shown its
// handlers do nothing.
//
// Attached to the window by the canvas's setupObjectInfo hook: the model
// becomes the canvas's inspector outlet, reads the canvas's selection, and the
// pages go to the side panel under their titles, each built when the side
// panel first needs it or someone asks for one of its widgets; until then the
// model's changes to its controls have nothing to show.

#include "app/panels/ControlBinder.h"
#include "app/panels/PanelHost.h"
#include "app/panels/PanelPages.h"
#include "panels/ObjectInfo.h"

#include <gtkmm.h>

#include <array>
#include <memory>
#include <vector>

class UnitSpinButton;

class ObjectInfoView : public ObjectInfoPort {
public:
    // Builds the pages and fills the window's setupObjectInfo hook.
    explicit ObjectInfoView(PanelHost host);
    ~ObjectInfoView() override;
    ObjectInfoView(const ObjectInfoView&) = delete;
    ObjectInfoView& operator=(const ObjectInfoView&) = delete;

    ObjectInfo& model() { return _info; }
    // A page, and the widgets below, built first if their page waits.
    Gtk::Widget& page(ObjectInfoPage page);
    // The widget that shows a control: a stepper shows in its field's spin
    // button; each text-alignment segment is a toggle button of its own.
    Gtk::Widget* widget(ObjectInfoControl control);
    UnitSpinButton* spinButton(ObjectInfoControl fieldOrStepper);
    Gtk::ToggleButton* alignmentSegment(int segment);
    bool isBuilt(ObjectInfoPage page) const;

    // ObjectInfoPort: shows the control's new state.
    void controlChanged(ObjectInfoControl control) override;

private:
    struct Page;

    void setup();
    // Makes a page's widgets, which then show the model's state.
    void buildPage(Page& page);
    void build(Page& page);
    void addField(Page& page, ObjectInfoControl field);
    void addSlider(Page& page, ObjectInfoControl slider, bool ownRow);
    void addCheckBox(Page& page, ObjectInfoControl box, int columns);
    void addColourWell(Page& page, ObjectInfoControl well, const char* title);
    void addPopUp(Page& page, ObjectInfoControl popUp);
    void addSegments(Page& page, ObjectInfoControl segments);
    void buildArrangePage(Page& page);
    void show(ObjectInfoControl control);
    void updateArtwork();

    PanelHost _host;
    ObjectInfo _info;
    PanelPages<ObjectInfoPage, Page> _pages;
    std::array<Gtk::ToggleButton*, 4> _segments{};
    std::vector<std::pair<Gtk::Picture*, const char*>> _artwork;
    // The pages' widgets by control; while one is shown its handlers do nothing.
    ControlBinder<ObjectInfoControl> _binder{[this](ObjectInfoControl c) { show(c); }};
};
