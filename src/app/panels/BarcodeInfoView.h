#pragma once
// The barcode panel's three pages in the side panel: "Barcode" (the
// symbology, the data text, the larger-field disclosure and the place of the
// address-book controls), "Symbol" (dimensions, size mode, text and check
// options, the QR and PDF417 correction levels) and "Numbering" (the place of
// the numbering controls). Every widget shows what the toolkit-free
// BarcodeInfo (src/panels/BarcodeInfo.h) says of its control and hands the
// person's edits back to it; nothing is decided here.
//
// Widgets by control kind: a field and its stepper are one UnitSpinButton; the
// data text is a text view whose own undo is off, so that Ctrl+Z reaches the
// window's Undo; pop-ups are drop-downs (the symbology's with a search entry);
// check boxes show a mixed state as inconsistent; the disclosure is an
// expander that makes the data text taller.
//
// Showing a value never fires an edit: while a control is being shown its
// handlers do nothing. After every edit handed over, the widget shows the
// model's answer again, so that an edit the model refuses leaves no trace.
//
// Typed data reaches the barcodes from a high-priority idle callback, which
// GLib runs before it dispatches the next input event.
//
// Attached to the window by the canvas's setupBarcodeInfo hook: the model
// becomes the canvas's barcode outlet, reads the canvas's selection, and the
// pages go to the side panel under their titles.
//
// Every page is as wide as the widest with all its controls shown. When that
// width is known beforehand the pages are built when the side panel first
// needs them or someone asks for one of their widgets; otherwise all three are
// built at once and measured.

#include "app/panels/ControlBinder.h"
#include "app/panels/PanelHost.h"
#include "app/panels/PanelPages.h"
#include "panels/BarcodeInfo.h"


#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class UnitSpinButton;

class BarcodeInfoView : public BarcodeInfoPort {
public:
    // Fills the window's setupBarcodeInfo hook; builds the pages now unless
    // their width is given.
    explicit BarcodeInfoView(PanelHost host, std::optional<int> pageWidth = std::nullopt);
    ~BarcodeInfoView() override;
    BarcodeInfoView(const BarcodeInfoView&) = delete;
    BarcodeInfoView& operator=(const BarcodeInfoView&) = delete;

    BarcodeInfo& model() { return _info; }
    // A page, and the widgets below, built first if their page waits.
    Gtk::Widget& page(BarcodeInfoPage page);
    bool isBuilt(BarcodeInfoPage page) const;
    // The width every page asks for.
    int pageWidth() const { return _pageWidth; }
    // The place on the "Barcode" page, below the data text, where the
    // address-book controls go (check box, template, vCard mode, groups,
    // search and people table).
    Gtk::Box& contactsBox() { return _contactsBox; }
    // The "Numbering" page's content, empty until the numbering controls fill it.
    Gtk::Box& numberingBox() { return _numberingBox; }
    // Emitted after the model said a control changed and this view showed
    // what it builds: the address-book and numbering controls placed in the
    // boxes above show their own controls' states from here.
    sigc::signal<void(BarcodeInfoControl)>& signalControlChanged() { return _controlChanged; }

    // The widget that shows a control, or null for one this view does not
    // build; a stepper shows in its field's spin button.
    Gtk::Widget* widget(BarcodeInfoControl control);
    UnitSpinButton* spinButton(BarcodeInfoControl fieldOrStepper);
    Gtk::TextView& dataView();
    Gtk::DropDown& typeDropDown();

    // BarcodeInfoPort
    void controlChanged(BarcodeInfoControl control) override;
    void runBeforeNextEvent(std::function<void()> task) override;

private:
    struct Page;

    void setup();
    // Makes a page's widgets, which then show the model's state.
    void buildPage(Page& page);
    void build(Page& page);
    void buildBarcodePage(Page& page);
    void buildSymbolPage(Page& page);
    void addCaptioned(Page& page, BarcodeInfoControl control, Gtk::Widget& widget);
    UnitSpinButton& makeSpinButton(BarcodeInfoControl field);
    Gtk::CheckButton& makeCheckBox(BarcodeInfoControl box);
    Gtk::DropDown& makePopUp(BarcodeInfoControl popUp);
    Gtk::Label& makeCaption(BarcodeInfoControl control);
    void listenForBackgroundClicks(Page& page);

    void show(BarcodeInfoControl control);
    void showSpinButton(BarcodeInfoControl field);
    UnitSpinButton* builtSpinButton(BarcodeInfoControl field) const;
    void showData();
    void placeGrouping();
    void dataChanged();

    PanelHost _host;
    BarcodeInfo _info;
    // Widgets of the pages that others reach; they outlive the pages' grids.
    Gtk::ScrolledWindow _dataScroller;
    Gtk::TextView _dataView;
    Gtk::Expander _disclosure;
    Gtk::Box _contactsBox{Gtk::Orientation::VERTICAL, 6};
    Gtk::Box _numberingBox{Gtk::Orientation::VERTICAL, 6};
    PanelPages<BarcodeInfoPage, Page> _pages;
    int _pageWidth = 0;
    Gtk::DropDown* _typeDropDown = nullptr;
        // Captions of controls that have no label control of their own: they are
    // shown, hidden and greyed with the control.
    std::array<Gtk::Label*, kBarcodeInfoControlCount> _captions{};
    // The row a control shares with its caption, shown and hidden with it.
    std::array<Gtk::Widget*, kBarcodeInfoControlCount> _rowBoxes{};

    Gtk::Grid* _symbolGrid = nullptr;
    // The grid rows of the check boxes the grouping pop-up may sit on, and
    // the grouping's own row.
    std::array<int, kBarcodeInfoControlCount> _rows{};
    int _groupingRow = 0;
    BarcodeInfoControl _groupingPlacedOn = BarcodeInfoControl::count;

    sigc::signal<void(BarcodeInfoControl)> _controlChanged;
    // The widgets by control; while one is shown its handlers do nothing.
    ControlBinder<BarcodeInfoControl> _binder{[this](BarcodeInfoControl c) { show(c); }};
    // Idle callbacks that come after the view is gone do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
