#pragma once
// The About box: a window without a title bar, transparent around the
// artwork's rounded panel, with a shadow, that takes the keyboard. On the
// artwork, in white: "version " and the program's version, and the maker's
// web host, centred and underlined, under the "finger" cursor (its fingertip,
// the image's top-left corner, is the hot spot). What the texts say and what
// the link opens are AboutBox's (src/panels); when it opens and closes is the
// window's About session (MainWindow::runAbout).

#include "app/MainWindow.h"
#include "panels/AboutBox.h"

#include <gtkmm.h>

#include <functional>
#include <string>

class AboutWindow : public AboutPanel, private UriPort {
public:
    // Room around the artwork for its shadow, in points: the artwork's
    // top-left corner lies this far into the window.
    static constexpr int kShadowMargin = 16;

    AboutWindow(Gtk::Window& parent, std::function<void(const std::string& uri)> openUri);

    Gtk::Window& window() override { return _window; }
    void show() override;
    void close() override;
    // Points in the window; the link's place is on the artwork.
    bool linkContains(PointF point) const override;
    void pressLink(PointF point) override;

    const Gtk::Label& versionLabel() const { return _version; }
    const Gtk::Label& linkLabel() const { return _link; }

private:
    static PointF onArtwork(PointF windowPoint);
    void showUri(const std::string& uri) override;

    AboutBox _box;
    Gtk::Window _window;
    Gtk::Fixed _layout;
    Gtk::Label _version;
    Gtk::Label _link;
    std::function<void(const std::string&)> _openUri;
};
