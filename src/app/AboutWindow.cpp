/*
 * Builds the whole About box once in the constructor, as a panel inside a transparent margin, and
 * afterwards only shows and hides it. Points come in window coordinates and are moved onto the
 * artwork before AboutBox tests them against the link. A press goes to AboutBox, and the address
 * comes back through showUri to the callback given at construction.
 */
#include "app/AboutWindow.h"

#include "app/Artwork.h"
#include "app/Version.h"

namespace {

// The artwork's size and where the version's line is centred, from the top.
constexpr int kWidth = 405;
constexpr int kHeight = 260;
constexpr int kVersionCentre = 178;
constexpr int kLineHeight = 16;

// The window shows only the artwork and its shadow: the rounded panel's
// corners and the margin stay transparent.
constexpr const char* kStyle =
    ".about-box, .about-box > * { background: transparent; box-shadow: none; }"
    ".about-panel { border-radius: 18px; box-shadow: 0 4px 14px 2px rgba(0, 0, 0, 0.45); }"
    ".about-text { color: white; }"
    ".about-link { border-bottom: 1px solid white; }";

}  // namespace

AboutWindow::AboutWindow(Gtk::Window& parent, std::function<void(const std::string&)> openUri)
    : _openUri(std::move(openUri)) {
    _box.setUriPort(this);
    _window.set_transient_for(parent);
    _window.set_modal(true);
    _window.set_decorated(false);
    _window.set_resizable(false);
    _window.set_focusable(true);
    // The shadow margin counts on both sides: 405 + 2 × 16 = 437 wide and 260 + 2 × 16 = 292 high.
    _window.set_default_size(kWidth + 2 * kShadowMargin, kHeight + 2 * kShadowMargin);
    _window.set_title("Stripwise");
    _window.add_css_class("about-box");

    auto* panel = Gtk::make_managed<Gtk::Fixed>();
    panel->add_css_class("about-panel");
    panel->set_size_request(kWidth, kHeight);
    // This window is not on screen yet, so the parent's scale factor picks the image file. The
    // picture's size, first taken from that file, is then fixed to the panel's.
    Gtk::Picture* background = makeArtworkPicture("about", false, parent.get_scale_factor());
    background->set_size_request(kWidth, kHeight);
    background->set_can_shrink(false);
    panel->put(*background, 0, 0);

    _version.set_text(AboutBox::versionText(STRIPWISE_VERSION));
    _version.set_size_request(kWidth, kLineHeight);
    _version.set_justify(Gtk::Justification::CENTER);
    _version.add_css_class("about-text");
    // A 16-point line centred on 178 starts at 170.
    panel->put(_version, 0, kVersionCentre - kLineHeight / 2);

    // The link centred in its place, underlined by a white rule as wide as
    // its text (drawn as the label's bottom border, which every renderer
    // draws).
    const RectF link = AboutPanelPort::kLinkRect;
    auto* linkPlace = Gtk::make_managed<Gtk::Box>();
    linkPlace->set_size_request(static_cast<int>(link.width), static_cast<int>(link.height));
    _link.set_text(AboutBox::linkText());
    _link.set_halign(Gtk::Align::CENTER);
    _link.set_valign(Gtk::Align::CENTER);
    // Expanding gives the label the full width of its place to be centred in, while the centre
    // alignment keeps the label, and so its border, only as wide as the text.
    _link.set_hexpand(true);
    _link.add_css_class("about-text");
    _link.add_css_class("about-link");
    if (auto finger = artworkTexture("finger", false, 1))
        _link.set_cursor(Gdk::Cursor::create(finger, 0, 0, Gdk::Cursor::create("pointer")));
    linkPlace->append(_link);
    panel->put(*linkPlace, static_cast<int>(link.x), static_cast<int>(link.y));

    _layout.put(*panel, kShadowMargin, kShadowMargin);
    _layout.set_size_request(kWidth + 2 * kShadowMargin, kHeight + 2 * kShadowMargin);

    auto css = Gtk::CssProvider::create();
    css->load_from_data(kStyle);
    Gtk::StyleContext::add_provider_for_display(_window.get_display(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    _window.set_child(_layout);
}

void AboutWindow::show() {
    _window.present();
    // Works only because the constructor made the window itself focusable.
    _window.grab_focus();
}

// Hidden, not destroyed, so show can present the same window again.
void AboutWindow::close() { _window.hide(); }

// The window point (16, 16) is the artwork's (0, 0); points in the margin come out negative or
// past its size.
PointF AboutWindow::onArtwork(PointF windowPoint) {
    return {windowPoint.x - kShadowMargin, windowPoint.y - kShadowMargin};
}

bool AboutWindow::linkContains(PointF point) const { return AboutBox::linkContains(onArtwork(point)); }

void AboutWindow::pressLink(PointF) { _box.pressLink(); }

void AboutWindow::showUri(const std::string& uri) {
    if (_openUri) _openUri(uri);
}
