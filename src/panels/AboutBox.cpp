#include "panels/AboutBox.h"

#include "platform/WebSite.h"

std::string AboutBox::versionText(std::string_view version) {
    return "version " + (version.empty() ? std::string("last") : std::string(version));
}

std::string AboutBox::linkText() { return std::string(kWebSiteHost); }

std::string AboutBox::linkAddress() { return webSiteAddress(); }

void AboutBox::setUriPort(UriPort* port) { _uri = port; }

void AboutBox::pressLink() {
    if (_uri) _uri->showUri(linkAddress());
}
