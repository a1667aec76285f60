#pragma once
// The About box the window shows until the side panel's work brings the real
// one: the About artwork with the version and the web link written on it, in
// a window of its own over the document window.

#include "app/MainWindow.h"

#include <gtkmm.h>

#include <functional>
#include <string>

class PlaceholderAboutPanel : public AboutPanel {
public:
    PlaceholderAboutPanel(Gtk::Window& parent, std::function<void(const std::string& uri)> openUri);

    Gtk::Window& window() override { return _window; }
    void show() override;
    void close() override;
    void pressLink(PointF point) override;

private:
    Gtk::Window _window;
    Gtk::Fixed _layout;
    Gtk::Label _version;
    Gtk::Label _link;
    std::function<void(const std::string&)> _openUri;
};
