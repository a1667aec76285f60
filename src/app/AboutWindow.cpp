#include "app/AboutWindow.h"

#include "app/Artwork.h"
#include "app/Version.h"
#include "canvas/RectsView.h"
#include "localisation/Language.h"

#include <cmath>

namespace {

// The artwork's size and where the version's line is centred, from the top.
constexpr int kWidth = 405;
constexpr int kHeight = 260;
constexpr int kVersionCentre = 178;

}  // namespace

PlaceholderAboutPanel::PlaceholderAboutPanel(Gtk::Window& parent, std::function<void(const std::string&)> openUri)
    : _openUri(std::move(openUri)) {
    _window.set_transient_for(parent);
    _window.set_modal(true);
    _window.set_decorated(false);
    _window.set_resizable(false);
    _window.set_default_size(kWidth, kHeight);
    _window.set_title("Stripwise");
    _window.add_css_class("about-box");

    Gtk::Picture* background = makeArtworkPicture("about", false, parent.get_scale_factor());
    background->set_size_request(kWidth, kHeight);
    _layout.put(*background, 0, 0);

    _version.set_text(localizedText("Version") + " " STRIPWISE_VERSION);
    _version.set_size_request(kWidth, 16);
    _version.set_justify(Gtk::Justification::CENTER);
    _version.add_css_class("about-text");
    _layout.put(_version, 0, kVersionCentre - 8);

    const RectF link = AboutPanelPort::kLinkRect;
    _link.set_text("www.example.org");
    _link.set_size_request(static_cast<int>(link.width), static_cast<int>(link.height));
    _link.add_css_class("about-text");
    // The fingertip of the artwork's "finger" is its hot spot.
    if (auto finger = artworkTexture("finger", false, 1))
        _link.set_cursor(Gdk::Cursor::create(finger, 0, 0, Gdk::Cursor::create("pointer")));
    _layout.put(_link, static_cast<int>(link.x), static_cast<int>(link.y));

    auto css = Gtk::CssProvider::create();
    css->load_from_data(".about-box { background: transparent; } .about-text { color: white; }");
    Gtk::StyleContext::add_provider_for_display(_window.get_display(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    _window.set_child(_layout);
}

void PlaceholderAboutPanel::show() { _window.present(); }

void PlaceholderAboutPanel::close() { _window.hide(); }

void PlaceholderAboutPanel::pressLink(PointF) {
    if (_openUri) _openUri(RectsView::siteAddress());
}
