#include "app/PropertiesView.h"

#include "app/Artwork.h"

namespace {

// The header's size: wide enough for the longest title beside its artwork.
constexpr int kHeaderWidth = 205;
constexpr int kHeaderHeight = 32;
constexpr int kArtworkSize = 26;

}  // namespace

PropertiesView::PropertiesView(Settings& settings) : _model(settings) {
    _model.setPort(this);
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_propagate_natural_width(true);
    _column.set_margin(4);
    _column.set_spacing(2);
    set_child(_column);
}

PropertiesView::~PropertiesView() {
    _model.setPort(nullptr);
    for (auto& s : _sections) s->toggled.disconnect();
}

void PropertiesView::setPageContent(const std::string& identifier, Gtk::Widget& content) { _pages[identifier] = &content; }

void PropertiesView::fill() {
    if (_filled) return;
    _filled = true;
    _model.addInspectorSections();
    _model.addBarcodePanelSections();
    const int scale = get_scale_factor();
    for (const PropertiesSection& s : _model.sections()) {
        auto section = std::make_unique<Section>();
        section->tag = s.tag;
        section->header.set_size_request(kHeaderWidth, kHeaderHeight);
        section->header.add_css_class("flat");
        section->header.set_name("section-" + std::to_string(s.tag));
        section->image.set_size_request(kArtworkSize, kArtworkSize);
        section->image.set_can_shrink(false);
        setArtwork(section->image, s.image, _dark, scale);
        section->title.set_text(PropertiesSections::title(s));
        section->title.set_xalign(0);
        section->headerContent.append(section->image);
        section->headerContent.append(section->title);
        section->header.set_child(section->headerContent);
        section->revealer.set_transition_type(Gtk::RevealerTransitionType::SLIDE_DOWN);
        section->revealer.set_transition_duration(kSlideMilliseconds);
        section->revealer.set_reveal_child(false);
        if (auto page = _pages.find(s.identifier); page != _pages.end() && page->second) {
            section->revealer.set_child(*page->second);
        }
        section->box.append(section->header);
        section->box.append(section->revealer);
        const int tag = s.tag;
        section->toggled = section->header.signal_toggled().connect([this, tag] {
            if (Section* sec = this->section(tag)) _model.buttonTabClicked(tag, sec->header.get_active());
        });
        _column.append(section->box);
        _sections.push_back(std::move(section));
    }
    _model.openProperties();
}

Gtk::ToggleButton* PropertiesView::header(int tag) {
    Section* s = section(tag);
    return s ? &s->header : nullptr;
}

void PropertiesView::refresh(bool dark) {
    _dark = dark;
    const int scale = get_scale_factor();
    for (const PropertiesSection& s : _model.sections()) {
        if (Section* sec = section(s.tag)) {
            sec->title.set_text(PropertiesSections::title(s));
            setArtwork(sec->image, s.image, dark, scale);
        }
    }
}

void PropertiesView::sectionChanged(int tag, bool open, bool animated) {
    Section* s = section(tag);
    if (!s) return;
    // Showing the state must not count as another click.
    s->toggled.block();
    s->header.set_active(open);
    s->toggled.unblock();
    s->revealer.set_transition_duration(animated ? kSlideMilliseconds : 0);
    s->revealer.set_reveal_child(open);
}

PropertiesView::Section* PropertiesView::section(int tag) {
    for (auto& s : _sections)
        if (s->tag == tag) return s.get();
    return nullptr;
}
