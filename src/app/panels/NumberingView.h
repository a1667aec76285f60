#pragma once
// The barcode panel's "Numbering" page and what belongs to it in the window:
// the numbering check box, the mode tabs (counter or data file) with their
// fields and previews, the workbook settings dialog, the record navigator over
// the canvas, and the refresh of merge data when the window becomes active.
//
// Every widget shows what the toolkit-free models say (BarcodeInfo's controls,
// NumberingInfo's previews and workbook dialog, RectsView's navigator state)
// and hands the person's edits back; nothing is decided here.
//
// The mode tabs are a Gtk::Stack under a switcher; while disabled (numbering
// off) they ignore clicks and show at half opacity.

#include "app/panels/ControlBinder.h"
#include "panels/NumberingInfo.h"


#include <gtkmm.h>

#include <array>
#include <memory>

class BarcodeInfoView;
class DragDropTextField;
class NavigatorBar;
class RectsView;
class UnitSpinButton;
class WorkbookSettingsDialog;
struct NavigatorState;

// What the numbering page reaches of its window, and nothing more: the canvas,
// the window its workbook dialog is modal on, the barcode panel whose
// "Numbering" page it fills, and the place over the canvas where the record
// navigator goes, with the state the canvas last sent it and the signal that
// it changed.
struct NumberingHost {
    RectsView& canvas;
    Gtk::Window& window;
    BarcodeInfoView& barcodePanel;
    Gtk::Box& navigatorSlot;
    const NavigatorState& navigatorState;
    sigc::signal<void()>& navigatorChanged;
};

class NumberingView : public NumberingInfoPort {
public:
    explicit NumberingView(NumberingHost host);
    ~NumberingView() override;
    NumberingView(const NumberingView&) = delete;
    NumberingView& operator=(const NumberingView&) = delete;

    NumberingInfo& model() { return _numbering; }
    // The widget that shows a control of the page, or null for one this view
    // does not build; a stepper shows in its field's spin button.
    Gtk::Widget* widget(BarcodeInfoControl c) const { return _binder.widget(c); }
    // The widgets the tests drive.
    Gtk::CheckButton& serializeBox() { return *_serialize; }
    Gtk::StackSwitcher& modeSwitcher() { return _switcher; }
    Gtk::Stack& modeStack() { return _stack; }
    Gtk::Entry& field(BarcodeInfoControl c);
    UnitSpinButton& spinButton(BarcodeInfoControl fieldOrStepper);
    DragDropTextField& locationField() { return *_location; }
    Gtk::Button& browseButton() { return _browse; }
    Gtk::ListBox& table(BarcodeInfoControl table);
    Gtk::Label& counterNote() { return _note; }
    WorkbookSettingsDialog* workbookDialog() { return _dialog.get(); }
    NavigatorBar& navigator() { return *_navigator; }
    // The dark or light images of the navigator.
    void updateAppearance(bool dark);

    // NumberingInfoPort
    void previewChanged(BarcodeInfoControl table) override;
    void showWorkbookSettings() override;
    void workbookSettingsChanged() override;
    void closeWorkbookSettings() override;

private:
    void build();
    Gtk::Entry& makeEntry(BarcodeInfoControl c);
    UnitSpinButton& makeSpin(BarcodeInfoControl field);
    void attachCaptioned(Gtk::Grid& grid, int row, BarcodeInfoControl c, Gtk::Widget& widget);
    void show(BarcodeInfoControl c);
    void showTable(BarcodeInfoControl table);

    NumberingHost _host;
    BarcodeInfoView& _barcodeView;
    BarcodeInfo& _info;
    NumberingInfo _numbering;

    Gtk::CheckButton* _serialize = nullptr;
    Gtk::Box _modes{Gtk::Orientation::VERTICAL, 6};
    Gtk::StackSwitcher _switcher;
    Gtk::Stack _stack;
    Gtk::Grid _counterGrid;
    Gtk::Grid _fileGrid;
    Gtk::Label _note;
    DragDropTextField* _location = nullptr;
    Gtk::Button _browse;
    Gtk::DropDown* _alignment = nullptr;
    Gtk::Label* _alignmentCaption = nullptr;
    Gtk::ListBox _counterTable;
    Gtk::ListBox _dataTable;
    Gtk::ScrolledWindow _counterScroller;
    Gtk::ScrolledWindow _dataScroller;
        std::array<Gtk::Label*, kBarcodeInfoControlCount> _captions{};
    std::unique_ptr<WorkbookSettingsDialog> _dialog;
    std::unique_ptr<NavigatorBar> _navigator;
    sigc::connection _controlChanged;
    sigc::connection _navigatorChanged;
    // The widgets by control; while one is shown its handlers do nothing.
    ControlBinder<BarcodeInfoControl> _binder{[this](BarcodeInfoControl c) { show(c); }};
};
