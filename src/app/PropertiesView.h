#pragma once
// The side panel: the object inspector's pages, then the barcode panel's, each
// a section with a header toggle (its artwork and title) over its content,
// which slides open and shut. The sections and the memory of which are open
// are PropertiesSections' (src/panels); this view only shows them.
//
// The panels hand their pages over by their English titles (the inspector's
// "Geometry", …, the barcode panel's "Barcode", …) before the window has
// finished launching; fill() then builds the sections in header order and
// opens the stored ones without sliding. A page without content shows an
// empty section.
//
// A header is a BaseColoredButton 205 × 32 points: the page's 26 × 26 artwork
// left of its title, which is set in "Verdana" one point below the button's
// font. Opening and closing slides the content in a revealer for 100 ms;
// the sections opened at start-up show at once.

#include "app/BaseColoredButton.h"
#include "panels/PropertiesSections.h"

#include <gtkmm.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class PropertiesView : public Gtk::ScrolledWindow, public PropertiesSectionsPort {
public:
    static constexpr unsigned kSlideMilliseconds = 100;
    static constexpr int kArtworkSize = 26;

    explicit PropertiesView(Settings& settings);
    ~PropertiesView() override;

    // The content of the page with this English title (not owned: the panel
    // that made it keeps it alive as long as the window).
    void setPageContent(const std::string& identifier, Gtk::Widget& content);

    // Builds the sections (inspector, then barcode panel) and opens the
    // stored ones at once. Runs once; later calls do nothing.
    void fill();
    bool isFilled() const { return _filled; }

    PropertiesSections& model() { return _model; }
    // The header toggle of a section, or null.
    Gtk::ToggleButton* header(int tag);
    // The section's content is shown (its slide may still run).
    bool isOpen(int tag) const { return _model.isButtonPressed(tag); }

    // Re-titles the headers in the interface language and picks the
    // artwork for the appearance.
    void refresh(bool dark);

    // The headers' title font: "Verdana" one point smaller than the
    // button's font, or the button's own family at that size when Verdana is
    // not installed.
    static Pango::FontDescription titleFont(const Pango::FontDescription& buttonFont, bool verdanaInstalled);
    // The title font of a header now (its label's attributes).
    Pango::FontDescription headerTitleFont(int tag);

    // PropertiesSectionsPort
    void sectionChanged(int tag, bool open, bool animated) override;

private:
    struct Section {
        explicit Section(int t) : tag(t), header(kArtworkSize) {}
        int tag = 0;
        Gtk::Box box{Gtk::Orientation::VERTICAL};
        BaseColoredButton header;
        Gtk::Revealer revealer;
        sigc::connection toggled;
        Pango::FontDescription titleFont;
    };
    Section* section(int tag);
    void setTitleAttributes(Section& section);

    PropertiesSections _model;
    Gtk::Box _column{Gtk::Orientation::VERTICAL};
    std::map<std::string, Gtk::Widget*> _pages;
    std::vector<std::unique_ptr<Section>> _sections;
    bool _filled = false;
    bool _dark = false;
};
