#pragma once
// The About box without its window: the texts it shows, where its web link
// lies and what a press on the link does. The window shows the box's artwork
// (resources/images "about", 405 × 260 points) with the version and the link
// written on it in white, the link centred, underlined and under the "finger"
// cursor; it asks linkContains for every press, so that a press on the link
// opens the site and keeps the box open while any other press closes it.

#include "canvas/AboutSession.h"
#include "platform/Geometry.h"

#include <string>
#include <string_view>

// Opens an address in the user's browser (the window: Gtk::show_uri).
class UriPort {
public:
    virtual ~UriPort() = default;
    virtual void showUri(const std::string& uri) { (void)uri; }
};

class AboutBox {
public:
    // "version " and the program's version ("last" without one), in the
    // interface language.
    static std::string versionText(std::string_view version);
    // The link as shown: the site's host, without scheme.
    static std::string linkText();
    // What the link opens: "https://" and the host.
    static std::string linkAddress();
    // Whether a press at this point (box coordinates) lies on the link.
    // The link lies where the About session looks for it (AboutPanelPort::kLinkRect).
    static bool linkContains(PointF point) { return AboutPanelPort::kLinkRect.contains(point); }

    // Null puts back the port that opens nothing.
    void setUriPort(UriPort* port);
    // A press on the link: the site opens.
    void pressLink();

private:
    UriPort* _uri = nullptr;
};
