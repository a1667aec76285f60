#include "app/panels/BarcodeInfoView.h"

#include "app/ListScrolling.h"
#include "app/PropertiesView.h"
#include "app/WidgetTree.h"
#include "app/panels/PaneWidgets.h"
#include "app/panels/UnitSpinButton.h"
#include "localisation/Language.h"

#include <algorithm>
#include <cmath>

namespace {

using C = BarcodeInfoControl;
using K = BarcodeControlKind;

// The data text's height, and what the disclosure adds to it (the larger
// field grows down over the address-book table, which it hides).
constexpr int kDataHeight = 84;
constexpr int kDisclosedExtra = 310;
// The style class of the data text while it only shows the data.
constexpr const char* kReadOnlyClass = "read-only";

// The label controls and the control each captions: a caption greys with it.
struct CaptionPair {
    BarcodeInfoControl label;
    BarcodeInfoControl control;
};
// label, the control it captions
constexpr CaptionPair kCaptionPairs[] = {
    {C::lblWidth, C::tvBarWidth},     {C::lblWidthAdj, C::tvBarAdjust}, {C::lblHeight, C::tvBarHeight},
    {C::lblCharGap, C::pbBarGap},     {C::lblAttach, C::pbAttach},      {C::lblGrouping, C::itf14Pattern},
};

BarcodeInfoControl captionedControl(BarcodeInfoControl label) {
    for (const CaptionPair& p : kCaptionPairs)
        if (p.label == label) return p.control;
    return label;
}

// The stepper that moves with a field, or the field itself when it has none.
BarcodeInfoControl stepperOf(BarcodeInfoControl field) {
    for (std::size_t i = 0; i < kBarcodeInfoControlCount; ++i) {
        const BarcodeInfoControlInfo& info = controlInfo(static_cast<BarcodeInfoControl>(i));
        if (info.kind == K::Stepper && info.field == field) return info.control;
    }
    return field;
}

// A drop-down's label: one line, shortened at its end where the side panel is
// narrower than the title.
Glib::RefPtr<Gtk::SignalListItemFactory> shortenedLabels(int maxChars) {
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([maxChars](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        label->set_max_width_chars(maxChars);
        item->set_child(*label);
    });
    factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* label = dynamic_cast<Gtk::Label*>(item->get_child());
        auto text = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
        if (label && text) label->set_text(text->get_string());
    });
    return factory;
}

// The rows of a drop-down's list: the whole title, and a check mark on the
// item chosen (the list's own selection follows the pointer).
Glib::RefPtr<Gtk::SignalListItemFactory> checkedRows(Gtk::DropDown& dropDown) {
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([&dropDown](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_xalign(0);
        label->set_hexpand(true);
        auto* check = Gtk::make_managed<Gtk::Image>();
        check->set_from_icon_name("object-select-symbolic");
        row->append(*label);
        row->append(*check);
        item->set_child(*row);
        // The row holds its list item weakly: the item owns the row.
        GtkListItem* listItem = item->gobj();
        auto connection = dropDown.property_selected_item().signal_changed().connect([&dropDown, check, listItem] {
            const auto selected = dropDown.get_selected_item();
            check->set_opacity(selected && gtk_list_item_get_item(listItem) == selected->gobj() ? 1 : 0);
        });
        row->signal_destroy().connect([connection]() mutable { connection.disconnect(); });
    });
    factory->signal_bind().connect([&dropDown](const Glib::RefPtr<Gtk::ListItem>& item) {
        Gtk::Widget* row = item->get_child();
        if (!row) return;
        auto* label = dynamic_cast<Gtk::Label*>(row->get_first_child());
        auto text = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
        if (label && text) label->set_text(text->get_string());
        if (Gtk::Widget* check = row->get_last_child())
            check->set_opacity(item->get_item() == dropDown.get_selected_item() ? 1 : 0);
    });
    return factory;
}

// When the drop-down's list opens, the keyboard goes to its search entry, so
// that a name can be typed at once, and the list shows the item chosen; Enter
// in the search entry chooses the first name the list still shows.
void searchOnOpening(Gtk::DropDown& dropDown) {
    auto* popover = firstDescendant<Gtk::Popover>(dropDown);
    auto* search = popover ? firstDescendant<Gtk::SearchEntry>(*popover) : nullptr;
    auto* list = popover ? firstDescendant<Gtk::ListView>(*popover) : nullptr;
    if (!search || !list) return;  // another GTK's drop-down: it keeps its own ways
    popover->signal_show().connect([&dropDown, popover, search, list] {
        search->grab_focus();
        // The list scrolls once it has its size, which it gets on the next
        // frames after showing.
        constexpr unsigned kLayoutMilliseconds = 50;
        Glib::signal_timeout().connect_once(
            [&dropDown, popover, list] {
                if (popover->get_visible() && dropDown.get_selected() != GTK_INVALID_LIST_POSITION)
                    list->activate_action("list.scroll-to-item", Glib::Variant<guint32>::create(dropDown.get_selected()));
            },
            kLayoutMilliseconds);
    });
    search->signal_activate().connect([&dropDown, popover, search] {
        // The list narrows a moment after the typing: the match is made here,
        // as the list makes it (names beginning with the text, any case).
        const Glib::ustring typed = search->get_text().casefold();
        auto all = dropDown.get_model();
        for (guint i = 0; all && i < all->get_n_items(); ++i) {
            auto item = std::dynamic_pointer_cast<Gtk::StringObject>(all->get_object(i));
            if (item && item->get_string().casefold().compare(0, typed.size(), typed) == 0) {
                popover->popdown();
                dropDown.set_selected(i);
                return;
            }
        }
    });
}

}  // namespace

struct BarcodeInfoView::Page {
    BarcodeInfoPage page;
    Gtk::Box box{Gtk::Orientation::VERTICAL};
    Gtk::Grid grid;
    int row = 0;
    bool built = false;
};

// --- building ------------------------------------------------------------------------------

BarcodeInfoView::BarcodeInfoView(PanelHost host, std::optional<int> pageWidth)
    : _host(host), _info(host.canvas), _pages(host.sidePanel, [this](Page& page) { buildPage(page); }) {
    for (BarcodeInfoPage p : kBarcodeInfoPages) _pages.add(p);
    _info.setPort(this);
    if (pageWidth) {
        _pageWidth = *pageWidth;
    } else {
        // Every page as wide as the widest with all its controls shown: a
        // symbology that shows other controls then never changes the side
        // panel's width under the pointer.
        _binder.buildAndShow([this] {
            for (const auto& page : _pages) {
                build(*page);
                page->built = true;
                int minimum = 0, natural = 0, minimumBaseline = 0, naturalBaseline = 0;
                page->box.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minimumBaseline, naturalBaseline);
                _pageWidth = std::max(_pageWidth, natural);
            }
        });
        for (const auto& page : _pages) page->box.set_size_request(_pageWidth, -1);
    }

    WindowHooks& hooks = _host.canvas.windowHooks();
    hooks.setupBarcodeInfo = [this] { setup(); };
}

BarcodeInfoView::~BarcodeInfoView() {
    _alive.reset();
    RectsView& view = _host.canvas;
    if (view.barcodeInfoOutlet() == &_info) view.setBarcodeInfoOutlet(nullptr);
    view.windowHooks().setupBarcodeInfo = nullptr;
    _info.setPort(nullptr);
}

void BarcodeInfoView::setup() {
    RectsView& view = _host.canvas;
    view.setBarcodeInfoOutlet(&_info);
    // Handing the keyboard back to the canvas reads merge data again, as
    // activating the window does.
    _info.setActivationRefresh([&view] {
        if (view.windowHooks().windowDidBecomeKey) view.windowHooks().windowDidBecomeKey();
    });
    _info.setSelectedRects(&view.selectedObjects());
    _pages.handOver();
}

bool BarcodeInfoView::isBuilt(BarcodeInfoPage page) const { return _pages.isBuilt(page); }

Gtk::Widget& BarcodeInfoView::page(BarcodeInfoPage page) { return _pages.reach(page).box; }

Gtk::Widget* BarcodeInfoView::widget(BarcodeInfoControl control) {
    _pages.reach(controlInfo(control).page);
    return _binder.widget(control);
}

Gtk::TextView& BarcodeInfoView::dataView() {
    _pages.reach(BarcodeInfoPage::Barcode);
    return _dataView;
}

Gtk::DropDown& BarcodeInfoView::typeDropDown() {
    _pages.reach(BarcodeInfoPage::Barcode);
    return *_typeDropDown;
}

UnitSpinButton* BarcodeInfoView::spinButton(BarcodeInfoControl c) {
    _pages.reach(controlInfo(c).page);
    return builtSpinButton(c);
}

UnitSpinButton* BarcodeInfoView::builtSpinButton(BarcodeInfoControl c) const {
    const BarcodeInfoControl field = controlInfo(c).field;
    if (controlInfo(field).kind != K::Field) return nullptr;
    return dynamic_cast<UnitSpinButton*>(_binder.widget(field));
}

void BarcodeInfoView::build(Page& page) {
    page.grid.set_column_spacing(8);
    page.grid.set_row_spacing(6);
    page.grid.set_margin_start(10);
    page.grid.set_margin_end(10);
    page.grid.set_margin_top(6);
    page.grid.set_margin_bottom(10);
    page.box.append(page.grid);
    // The fields stretch across the page, but the side panel takes no width
    // from the canvas for them.
    page.box.set_hexpand(false);
    switch (page.page) {
        case BarcodeInfoPage::Barcode: buildBarcodePage(page); break;
        case BarcodeInfoPage::Symbol: buildSymbolPage(page); break;
        case BarcodeInfoPage::Numbering: page.grid.attach(_numberingBox, 0, 0); break;
    }
    listenForBackgroundClicks(page);
}

void BarcodeInfoView::buildPage(Page& page) {
    // The page's widgets show what the model says now.
    _binder.buildAndShow([&] { build(page); });
    page.box.set_size_request(_pageWidth, -1);
}

void BarcodeInfoView::buildBarcodePage(Page& page) {
    // Captions above their controls: the symbology names and the data need
    // the panel's whole width.
    Gtk::DropDown& type = makePopUp(C::pbBarType);
    _typeDropDown = &type;
    auto* typeCaption = &makeCaption(C::pbBarType);
    page.grid.attach(*typeCaption, 0, page.row++);
    page.grid.attach(type, 0, page.row++);

    _binder.bind(C::tvBarData, _dataView);
    _dataView.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    _dataView.set_left_margin(4);
    _dataView.set_right_margin(4);
    _dataView.set_top_margin(3);
    _dataView.set_bottom_margin(3);
    // Ctrl+Z goes to the window's Undo, which takes the typing back from the
    // barcodes and shows their data again; the view's own undo would only
    // make another edit of them.
    _dataView.get_buffer()->set_enable_undo(false);
    auto readOnly = Gtk::CssProvider::create();
    readOnly->load_from_data(std::string("textview.") + kReadOnlyClass + " text { caret-color: transparent; }");
    _dataView.get_style_context()->add_provider(readOnly, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    _dataView.get_buffer()->signal_changed().connect([this] { dataChanged(); });
    _dataScroller.set_child(_dataView);
    _dataScroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    _dataScroller.set_has_frame(true);
    _dataScroller.set_size_request(-1, kDataHeight);
    _dataScroller.set_hexpand(true);
    auto& dataCaption = makeCaption(C::tvBarData);
    dataCaption.set_mnemonic_widget(_dataView);
    page.grid.attach(dataCaption, 0, page.row++);
    page.grid.attach(_dataScroller, 0, page.row++);

    _binder.bind(C::discloseData, _disclosure);
    _disclosure.set_label(controlCaption(C::discloseData));
    _disclosure.property_expanded().signal_changed().connect([this] {
        if (_binder.showing()) return;
        _info.toggle(C::discloseData);
        _binder.show(C::discloseData);
    });
    page.grid.attach(_disclosure, 0, page.row++);

    _contactsBox.set_hexpand(true);
    page.grid.attach(_contactsBox, 0, page.row++);
}

void BarcodeInfoView::buildSymbolPage(Page& page) {
    Gtk::Grid& grid = page.grid;
    _symbolGrid = &grid;
    const auto row = [&](Gtk::Widget& caption, Gtk::Widget& control) {
        caption.set_halign(Gtk::Align::START);
        grid.attach(caption, 0, page.row);
        grid.attach(control, 1, page.row);
        ++page.row;
    };

    // Dimensions and the size mode.
    for (BarcodeInfoControl field : {C::tvBarWidth, C::tvBarAdjust, C::tvBarHeight}) {
        const BarcodeInfoControl label = field == C::tvBarWidth    ? C::lblWidth
                                         : field == C::tvBarAdjust ? C::lblWidthAdj
                                                                   : C::lblHeight;
        UnitSpinButton& spin = makeSpinButton(field);
        auto* caption = Gtk::make_managed<Gtk::Label>(controlCaption(label));
        caption->set_mnemonic_widget(spin);
        _binder.bind(label, *caption);
        row(*caption, spin);
    }
    grid.attach(makeCheckBox(C::useDimentions), 0, page.row++, 2, 1);

    // The option pop-ups: the gap, the ISBN attachment and hyphenation, the grouping.
    for (const auto& [label, popUp] : {std::pair{C::lblCharGap, C::pbBarGap}, std::pair{C::lblAttach, C::pbAttach}}) {
        auto* caption = Gtk::make_managed<Gtk::Label>(controlCaption(label));
        _binder.bind(label, *caption);
        row(*caption, makePopUp(popUp));
    }
    Gtk::DropDown& isbn = makePopUp(C::pbISBNPattern);
    row(makeCaption(C::pbISBNPattern), isbn);
    auto* groupingCaption = Gtk::make_managed<Gtk::Label>(controlCaption(C::lblGrouping));
    _binder.bind(C::lblGrouping, *groupingCaption);
    _groupingRow = page.row;
    row(*groupingCaption, makePopUp(C::itf14Pattern));

    // The text and check options, one run of check boxes.
    bool first = true;
    for (BarcodeInfoControl box :
         {C::btnHRT, C::btnSysNumber, C::btnCheckChar, C::btnStartEnd, C::btnCheckSymb, C::btnBearers, C::btnF1}) {
        Gtk::CheckButton& check = makeCheckBox(box);
        if (first) check.set_margin_top(6);
        first = false;
        _rows[controlIndex(box)] = page.row;
        grid.attach(check, 0, page.row++, 2, 1);
    }
    row(makeCaption(C::tvHrtOffset), makeSpinButton(C::tvHrtOffset));
    // Only the offset applies while it is typed; the keyboard stays in the field.
    UnitSpinButton& offset = *builtSpinButton(C::tvHrtOffset);
    offset.signal_changed().connect([this, &offset] {
        const std::string typed = offset.get_text().raw();
        // A text the field shows itself (its own value, a step) is no typing.
        if (_binder.showing() || typed == offset.shownText()) return;
        _info.controlTextDidChange(C::tvHrtOffset, typed);
    });

    // The correction levels: QR's program-wide pop-up, PDF417's slider. Each
    // caption heads a row of its own, so that showing it never widens the page.
    const auto levelRow = [&](BarcodeInfoControl control, Gtk::Widget& widget) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        box->append(makeCaption(control));
        box->append(widget);
        _rowBoxes[controlIndex(control)] = box;
        grid.attach(*box, 0, page.row++, 2, 1);
        return box;
    };
    Gtk::DropDown& level = makePopUp(C::errLevel);
    level.set_hexpand(false);
    levelRow(C::errLevel, level)->set_margin_top(6);
    auto* correction = Gtk::make_managed<Gtk::Label>();
    correction->set_xalign(0);
    _binder.bind(C::tfCorrection, *correction);
    levelRow(C::tfCorrection, *correction);
    auto* slider = Gtk::make_managed<Gtk::Scale>(Gtk::Orientation::HORIZONTAL);
    slider->set_draw_value(false);
    slider->set_digits(0);
    slider->set_round_digits(0);
    slider->set_hexpand(true);
    _binder.bind(C::slPdf417Level, *slider);
    onSliderMoved(*slider, [this, slider] {
        if (_binder.showing()) return;
        _info.takeValue(C::slPdf417Level, std::round(slider->get_value()));
        _binder.show(C::slPdf417Level);
    });
    letWheelScrollPanel(*slider);
    grid.attach(*slider, 0, page.row++, 2, 1);
}

Gtk::Label& BarcodeInfoView::makeCaption(BarcodeInfoControl control) {
    auto* label = Gtk::make_managed<Gtk::Label>(controlCaption(control));
    label->set_xalign(0);
    _captions[controlIndex(control)] = label;
    return *label;
}

UnitSpinButton& BarcodeInfoView::makeSpinButton(BarcodeInfoControl field) {
    auto* spin = Gtk::make_managed<UnitSpinButton>();
    spin->set_hexpand(true);
    const BarcodeInfoControl stepper = stepperOf(field);
    _binder.bind(field, *spin);
    _binder.bind(stepper, *spin);
    spin->setTextHandler([this, field](const std::string& text) { return _info.controlTextDidEndEditing(field, text); });
    spin->setStepHandler([this, stepper](double value) {
        _info.takeValue(stepper, value);
        showSpinButton(controlInfo(stepper).field);
    });
    return *spin;
}

Gtk::CheckButton& BarcodeInfoView::makeCheckBox(BarcodeInfoControl box) {
    auto* check = Gtk::make_managed<Gtk::CheckButton>(controlCaption(box));
    _binder.bind(box, *check);
    // The model decides the new state (a mixed box turns on) and the box
    // shows its answer, whatever GTK's own toggle made of it.
    check->signal_toggled().connect([this, box] {
        if (_binder.showing()) return;
        _info.toggle(box);
        _binder.show(box);
    });
    return *check;
}

Gtk::DropDown& BarcodeInfoView::makePopUp(BarcodeInfoControl popUp) {
    std::vector<Glib::ustring> titles;
    for (const BarcodeInfo::PopUpItem& item : BarcodeInfo::popUpItems(popUp)) titles.emplace_back(item.title);
    auto* dropDown = Gtk::make_managed<Gtk::DropDown>(titles);
    dropDown->set_hexpand(true);
    useOwnWords(*dropDown);
    if (popUp == C::pbBarType) {
        // The symbologies are many: typing in the list narrows it to the
        // names that begin with the text typed.
        dropDown->set_expression(
            Gtk::PropertyExpression<Glib::ustring>::create(Gtk::StringObject::get_type(), "string"));
        dropDown->set_enable_search(true);
        dropDown->set_factory(shortenedLabels(24));
        searchOnOpening(*dropDown);
        endScrollingOnNewRows(*dropDown);
    } else {
        dropDown->set_factory(shortenedLabels(14));
    }
    dropDown->set_list_factory(checkedRows(*dropDown));
    _binder.bind(popUp, *dropDown);
    dropDown->property_selected().signal_changed().connect([this, popUp, dropDown] {
        if (_binder.showing()) return;
        const guint selected = dropDown->get_selected();
        const std::vector<BarcodeInfo::PopUpItem> items = BarcodeInfo::popUpItems(popUp);
        if (selected < items.size()) _info.takeTag(popUp, items[selected].tag);
        _binder.show(popUp);
    });
    return *dropDown;
}

void BarcodeInfoView::listenForBackgroundClicks(Page& page) {
    // A click on the page's background or a caption gives the keyboard back
    // to the canvas; a click on a control (anything that can take the
    // keyboard, or lies inside such a widget) is the control's.
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this, &page](int, double x, double y) {
        for (Gtk::Widget* w = page.box.pick(x, y); w && w != &page.box; w = w->get_parent())
            if (w->get_focusable()) return;
        _info.mouseDown();
    });
    page.box.add_controller(click);
}

// --- showing ---------------------------------------------------------------------------------

void BarcodeInfoView::runBeforeNextEvent(std::function<void()> task) {
    // GLib runs a high-priority idle callback before it dispatches the next
    // event, so typing that follows finds the data applied.
    Glib::signal_idle().connect_once(
        [alive = std::weak_ptr<bool>(_alive), task = std::move(task)] {
            if (!alive.expired() && task) task();
        },
        Glib::PRIORITY_HIGH);
}

void BarcodeInfoView::controlChanged(BarcodeInfoControl control) {
    _binder.show(control);
    _controlChanged.emit(control);
}

void BarcodeInfoView::show(BarcodeInfoControl c) {
    Gtk::Widget* w = _binder.widget(c);
    if (!w) return;
    const BarcodeInfoControlInfo& info = controlInfo(c);
    const BarcodeInfoControlState& state = _info.control(c);
    bool enabled = state.enabled;
    bool hidden = state.hidden;
    switch (info.kind) {
        case K::Field:
        case K::Stepper: {
            showSpinButton(info.field);
            const BarcodeInfoControlState& field = _info.control(info.field);
            enabled = field.enabled;
            hidden = field.hidden || _info.control(stepperOf(info.field)).hidden;
            break;
        }
        case K::CheckBox: {
            auto* check = static_cast<Gtk::CheckButton*>(w);
            showCheckState(*check, state.state);
            const std::string title = state.title.empty() ? controlCaption(c) : state.title;
            if (check->get_label().raw() != title) check->set_label(title);
            break;
        }
        case K::Disclosure:
            _disclosure.set_expanded(state.state == 1);
            _dataScroller.set_size_request(-1, kDataHeight + (state.state == 1 ? kDisclosedExtra : 0));
            break;
        case K::PopUp: {
            showSelectedTag(*static_cast<Gtk::DropDown*>(w), BarcodeInfo::popUpItems(c), state.state);
            break;
        }
        case K::Slider: {
            auto* scale = static_cast<Gtk::Scale*>(w);
            auto adjustment = scale->get_adjustment();
            if (state.maximum > state.minimum &&
                (adjustment->get_lower() != state.minimum || adjustment->get_upper() != state.maximum)) {
                scale->set_range(state.minimum, state.maximum);
                scale->set_increments(1, 1);
                // A mark on every level.
                scale->clear_marks();
                for (double level = state.minimum; level <= state.maximum; ++level)
                    scale->add_mark(level, Gtk::PositionType::BOTTOM, "");
            }
            showSliderValue(*scale, state.value);
            break;
        }
        case K::TextView:
            showData();
            break;
        case K::Label:
            if (c == C::tfCorrection) static_cast<Gtk::Label*>(w)->set_text(state.text);
            // A caption greys with the control it names.
            if (captionedControl(c) != c) enabled = _info.control(captionedControl(c)).enabled;
            break;
        default:
            break;
    }
    if (info.kind == K::TextView) {
        // Disabled, the data stays readable and can be copied: only typing is
        // off, and the caret is drawn transparent. The view's cursor itself is
        // never switched off: GTK 4.8 goes on blinking a text view's cursor
        // after the view lost the keyboard (switching the cursor off stops the
        // blink only while the view has the keyboard), and a blink that finds
        // the cursor switched off aborts the program.
        _dataView.set_editable(enabled);
        if (enabled) _dataView.remove_css_class(kReadOnlyClass);
        else _dataView.add_css_class(kReadOnlyClass);
    } else {
        setPaneSensitive(*w, enabled);
    }
    setPaneVisible(*w, !hidden);
    if (Gtk::Label* caption = _captions[controlIndex(info.field)]) {
        caption->set_sensitive(enabled);
        caption->set_visible(!hidden);
    }
    if (Gtk::Widget* rowBox = _rowBoxes[controlIndex(c)]) setPaneVisible(*rowBox, !hidden);
    if (c == C::itf14Pattern || c == C::lblGrouping) placeGrouping();
    // A caption greys with the control it names.
    for (const CaptionPair& p : kCaptionPairs)
        if (p.control == info.field && p.control != c) _binder.show(p.label);
}

void BarcodeInfoView::showSpinButton(BarcodeInfoControl field) {
    UnitSpinButton* spin = builtSpinButton(field);
    if (!spin) return;
    const BarcodeInfoControlState& text = _info.control(field);
    const BarcodeInfoControlState& stepper = _info.control(stepperOf(field));
    // While someone types in the field, the model repeats the typed text:
    // showing it again would move the cursor and take the text for shown.
    const bool typing = spin->has_focus() || (spin->get_state_flags() & Gtk::StateFlags::FOCUS_WITHIN) ==
                                                 Gtk::StateFlags::FOCUS_WITHIN;
    const std::string onScreen = spin->get_text().raw();
    if (typing && onScreen == text.text && onScreen != spin->shownText()) return;
    ControlBinder<BarcodeInfoControl>::Showing quiet(_binder);
    showFieldAndStepper(*spin, _info.formatter(field), text.text, text.value, &stepper);
}

void BarcodeInfoView::showData() {
    auto buffer = _dataView.get_buffer();
    const std::string& text = _info.control(C::tvBarData).text;
    // An equal text stays, with the cursor where the person left it.
    if (buffer->get_text().raw() != text) buffer->set_text(text);
}

void BarcodeInfoView::placeGrouping() {
    if (!_symbolGrid) return;
    const BarcodeInfoControl on = _info.control(C::itf14Pattern).row;
    if (on == _groupingPlacedOn) return;
    _groupingPlacedOn = on;
    // On the row of the check box it replaces (hidden for these symbologies),
    // else on a row of its own.
    const int row = on == C::count ? _groupingRow : _rows[controlIndex(on)];
    for (BarcodeInfoControl c : {C::lblGrouping, C::itf14Pattern})
        if (auto child = std::dynamic_pointer_cast<Gtk::GridLayoutChild>(
                _symbolGrid->get_layout_manager()->get_layout_child(*_binder.widget(c))))
            child->set_row(row);
}

// --- the person's edits ------------------------------------------------------------------------

void BarcodeInfoView::dataChanged() {
    if (_binder.showing()) return;
    _info.dataTextDidChange(_dataView.get_buffer()->get_text().raw());
}
