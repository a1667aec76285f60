/*
 * Turns the model's sections into widgets: fill() makes a header and a revealer for each, while
 * page contents sit in a map by identifier until placePage() joins the two. A click on a header
 * goes to the model, and the port call sectionChanged() puts the page in place and sets header and
 * revealer to the state it is given. Pages and the width floor should be set before fill(), which
 * decides from them what to build at once. Pages left over are built on demand or from idle
 * callbacks, which check the shared _alive token before touching the view.
 */
#include "app/PropertiesView.h"

#include "app/Artwork.h"
#include "app/panels/PaneWidgets.h"

#include <pangomm/attrlist.h>

#include <algorithm>

namespace {

// The header's size: wide enough for the longest title beside its artwork.
constexpr int kHeaderWidth = 205;
constexpr int kHeaderHeight = 32;

}  // namespace

PropertiesView::PropertiesView(Settings& settings) : _model(settings) {
    _model.setPort(this);
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    // With no horizontal scrolling, the panel's width follows the column's, so a size request on
    // the column holds the panel's width too.
    set_propagate_natural_width(true);
    _column.set_margin(4);
    _column.set_spacing(2);
    set_child(_column);
}

PropertiesView::~PropertiesView() {
    // Idle callbacks hold only a weak pointer to this token, so one that fires later finds it
    // expired and neither uses the view nor calls its `done`.
    _alive.reset();
    _model.setPort(nullptr);
    for (auto& s : _sections) s->toggled.disconnect();
}

void PropertiesView::setPageContent(const std::string& identifier, Gtk::Widget& content) {
    // The widget is known from the start, so such a page never counts as waiting.
    _pages[identifier] = Page{[&content]() -> Gtk::Widget& { return content; }, &content};
}

void PropertiesView::setPageBuilder(const std::string& identifier, std::function<Gtk::Widget&()> build) {
    _pages[identifier] = Page{std::move(build), nullptr};
}

Gtk::Widget* PropertiesView::page(const std::string& identifier) { return placePage(identifier); }

// A builder runs at most once, since its widget is kept in the map. Before fill() there are no
// sections, so the page is built but not yet placed; a later call places it. A revealer that
// already holds the widget is left alone.
Gtk::Widget* PropertiesView::placePage(const std::string& identifier) {
    auto it = _pages.find(identifier);
    if (it == _pages.end()) return nullptr;
    Page& page = it->second;
    if (!page.widget && page.build) page.widget = &page.build();
    if (!page.widget) return nullptr;
    for (auto& s : _sections)
        if (s->identifier == identifier && s->revealer.get_child() != page.widget) s->revealer.set_child(*page.widget);
    return page.widget;
}

bool PropertiesView::hasWaitingPages() const {
    return std::any_of(_pages.begin(), _pages.end(), [](const auto& p) { return !p.second.widget; });
}

void PropertiesView::buildWaitingPages(std::function<void()> done) {
    // One page a turn of the main loop, below redraws and input: a click
    // that comes meanwhile is answered between two pages.
    Glib::signal_idle().connect_once(
        [this, alive = std::weak_ptr<bool>(_alive), done = std::move(done)]() mutable {
            if (!alive.expired()) buildNextWaitingPage(std::move(done));
        },
        Glib::PRIORITY_LOW);
}

// Each turn builds one page and schedules the next, and a last turn finds none: three waiting
// pages take four turns. `done` therefore never runs inside the buildWaitingPages() call, even
// when nothing waits.
void PropertiesView::buildNextWaitingPage(std::function<void()> done) {
    for (auto& [identifier, page] : _pages)
        if (!page.widget) {
            placePage(identifier);
            return buildWaitingPages(std::move(done));
        }
    // Every page is in its section: they make the width now.
    _column.set_size_request(-1, -1);
    if (done) done();
}

// Measures the sections rather than the column, whose own size request would count: with a floor
// of 260 and a widest section of 240 this gives 240.
int PropertiesView::columnWidth() {
    int width = 0;
    for (Gtk::Widget* child = _column.get_first_child(); child; child = child->get_next_sibling()) {
        int minimum = 0, natural = 0, minimumBaseline = 0, naturalBaseline = 0;
        child->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minimumBaseline, naturalBaseline);
        width = std::max(width, natural);
    }
    return width;
}

void PropertiesView::fill() {
    if (_filled) return;
    _filled = true;
    _model.addInspectorSections();
    _model.addBarcodePanelSections();
    const int scale = get_scale_factor();
    for (const PropertiesSection& s : _model.sections()) {
        auto section = std::make_unique<Section>(s.tag);
        section->header.set_size_request(kHeaderWidth, kHeaderHeight);
        section->header.add_css_class("flat");
        section->header.set_name("section-" + std::to_string(s.tag));
        section->header.setImages(artworkTexture(s.image, _dark, scale));
        section->header.title().set_text(PropertiesSections::title(s));
        setTitleAttributes(*section);
        section->revealer.set_transition_type(Gtk::RevealerTransitionType::SLIDE_DOWN);
        section->revealer.set_transition_duration(_slideMilliseconds);
        section->revealer.set_reveal_child(false);
        section->identifier = s.identifier;
        section->box.append(section->header);
        section->box.append(section->revealer);
        const int tag = s.tag;
        // The toggle has already flipped when this runs, so get_active() is the state the click
        // asks for.
        section->toggled = section->header.signal_toggled().connect([this, tag] {
            if (Section* sec = this->section(tag)) _model.buttonTabClicked(tag, sec->header.get_active());
        });
        _column.append(section->box);
        _sections.push_back(std::move(section));
    }
    // Without a width known, every page is built now: the panel is as wide as
    // the widest. Otherwise the open sections' pages are (sectionChanged) and
    // the others wait while the column asks for their width.
    for (const PropertiesSection& s : _model.sections())
        if (!_widthFloor || (_pages.count(s.identifier) && _pages[s.identifier].widget)) placePage(s.identifier);
    // Must follow the loop that makes the sections: sectionChanged() ignores a tag it can't find,
    // so a stored open state would not be shown.
    _model.openProperties();
    // Set only while pages wait, because the request is dropped when buildNextWaitingPage() finds
    // none left.
    if (_widthFloor && hasWaitingPages()) _column.set_size_request(*_widthFloor, -1);
}

std::vector<Gtk::Revealer*> PropertiesView::sectionRevealers() {
    std::vector<Gtk::Revealer*> revealers;
    for (const auto& s : _sections) revealers.push_back(&s->revealer);
    return revealers;
}

Gtk::ToggleButton* PropertiesView::header(int tag) {
    Section* s = section(tag);
    return s ? &s->header : nullptr;
}

void PropertiesView::refresh(bool dark) {
    // Kept so that a fill() coming after this call picks artwork for the same appearance.
    _dark = dark;
    const int scale = get_scale_factor();
    for (const PropertiesSection& s : _model.sections()) {
        if (Section* sec = section(s.tag)) {
            sec->header.title().set_text(PropertiesSections::title(s));
            sec->header.setImages(artworkTexture(s.image, dark, scale));
        }
    }
}

void PropertiesView::sectionChanged(int tag, bool open, bool animated) {
    Section* s = section(tag);
    if (!s) return;
    // Placed before the revealer opens, so that it has content to show.
    if (open) placePage(s->identifier);
    // Showing the state must not count as another click.
    s->toggled.block();
    s->header.set_active(open);
    s->toggled.unblock();
    // Set on every change, so a new slide time also applies to sections already built; zero shows
    // the state at once.
    s->revealer.set_transition_duration(animated ? _slideMilliseconds : 0);
    setPaneRevealed(s->revealer, open);
}

Pango::FontDescription PropertiesView::titleFont(const Pango::FontDescription& buttonFont, bool verdanaInstalled) {
    Pango::FontDescription font = buttonFont;
    if (verdanaInstalled) font.set_family("Verdana");
    // One point smaller, in the units the button's size is given in.
    const int size = buttonFont.get_size() - PANGO_SCALE;
    // Pango counts 1024 units to a point: 11 points are 11264, less 1024 gives 10240, or 10
    // points. An unset size (0) or one of a single point or less would not stay positive, so the
    // font keeps the size it had.
    if (size > 0) {
        if (buttonFont.get_size_is_absolute()) font.set_absolute_size(size);
        else font.set_size(size);
    }
    return font;
}

void PropertiesView::setTitleAttributes(Section& section) {
    Gtk::Label& title = section.header.title();
    Glib::RefPtr<Pango::Context> context = title.get_pango_context();
    // Whether Verdana is installed is asked once: listing the font families
    // walks every font of the system, and every header asks.
    static const bool verdana = [&context] {
        for (const Glib::RefPtr<Pango::FontFamily>& family : context->list_families())
            if (family->get_name().lowercase() == "verdana") return true;
        return false;
    }();
    Pango::AttrList attributes;
    // Stored as well as applied, since headerTitleFont() answers from this copy.
    section.titleFont = titleFont(context->get_font_description(), verdana);
    Pango::AttrFontDesc font = Pango::Attribute::create_attr_font_desc(section.titleFont);
    attributes.insert(font);
    title.set_attributes(attributes);
}

Pango::FontDescription PropertiesView::headerTitleFont(int tag) {
    Section* s = section(tag);
    if (!s) return {};
    return s->titleFont;
}

PropertiesView::Section* PropertiesView::section(int tag) {
    for (auto& s : _sections)
        if (s->tag == tag) return s.get();
    return nullptr;
}
