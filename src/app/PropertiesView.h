#pragma once
// The side panel: the object inspector's pages, then the barcode panel's, each
// a section with a header toggle (its artwork and title) over its content,
// which slides open and shut. The sections and the memory of which are open
// are PropertiesSections' (src/panels); this view only shows them.
//
// The panels hand their pages over by their English titles (the inspector's
// "Geometry", …, the barcode panel's "Barcode", …) before the window has
// finished launching, as a widget or as the function that builds it; fill()
// then builds the sections in header order and opens the stored ones without
// sliding. A page without content shows an empty section.
//
// A page handed over as a function is built at fill() unless the panel knows
// its width without it (setWidthFloor) and its section starts closed: then it
// waits, and is built when its section opens, when someone asks for it
// (page()) or from buildWaitingPages(), whichever comes first. Meanwhile the
// column of sections asks for the width the pages would give it, so that
// building them never changes the panel's width.
//
// A header is a BaseColoredButton 205 × 32 points: the page's 26 × 26 artwork
// left of its title, which is set in "Verdana" one point below the button's
// font. Opening and closing slides the content in a revealer for 100 ms;
// the sections opened at start-up show at once.

#include "app/BaseColoredButton.h"
#include "panels/PropertiesSections.h"

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    // The same, built by the function when first needed (it answers the
    // same widget whenever it is called).
    void setPageBuilder(const std::string& identifier, std::function<Gtk::Widget&()> build);
    // The page with this title, built and put into its section now if it was
    // waiting; null for a title no panel handed over.
    Gtk::Widget* page(const std::string& identifier);
    // The width the column of sections asks for while pages wait (the
    // natural width its widest section has with every page built): pages of
    // closed sections then wait at fill(). Set before fill().
    void setWidthFloor(int width) { _widthFloor = width; }
    // Builds every page still waiting, one per call of the main loop at low
    // priority, then drops the width floor and calls `done`.
    void buildWaitingPages(std::function<void()> done);
    bool hasWaitingPages() const;
    // The natural width of the widest section now (the column's content).
    int columnWidth();

    // Builds the sections (inspector, then barcode panel) and opens the
    // stored ones at once. Runs once; later calls do nothing.
    void fill();
    bool isFilled() const { return _filled; }

    PropertiesSections& model() { return _model; }
    // How long a section slides open or shut (kSlideMilliseconds unless set).
    void setSlideMilliseconds(unsigned milliseconds) { _slideMilliseconds = milliseconds; }
    // The revealers that slide the sections' pages open and shut (none before fill()).
    std::vector<Gtk::Revealer*> sectionRevealers();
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
        std::string identifier;
    };
    // A page as handed over: its builder, and its widget once built.
    struct Page {
        std::function<Gtk::Widget&()> build;
        Gtk::Widget* widget = nullptr;
    };
    Section* section(int tag);
    void setTitleAttributes(Section& section);
    // Builds the page if it waits and puts it into its section, if the
    // section exists.
    Gtk::Widget* placePage(const std::string& identifier);
    void buildNextWaitingPage(std::function<void()> done);

    PropertiesSections _model;
    Gtk::Box _column{Gtk::Orientation::VERTICAL};
    std::map<std::string, Page> _pages;
    std::optional<int> _widthFloor;
    std::vector<std::unique_ptr<Section>> _sections;
    bool _filled = false;
    bool _dark = false;
    unsigned _slideMilliseconds = kSlideMilliseconds;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
