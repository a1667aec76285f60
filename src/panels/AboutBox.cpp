/*
 * Builds the About box's version text in the interface language and its web link, and passes the
 * link's address to the port on a press; with no port set, a press does nothing.
 */
#include "panels/AboutBox.h"

#include "localisation/Language.h"
#include "localisation/TextFormat.h"
#include "platform/WebSite.h"

std::string AboutBox::versionText(std::string_view version) {
    static constexpr std::string_view kVersion = "version %@";
    return fillPlaceholders(localizedText(kVersion), kVersion,
                            {version.empty() ? localizedText("last") : std::string(version)});
}

std::string AboutBox::linkText() { return std::string(kWebSiteHost); }

std::string AboutBox::linkAddress() { return webSiteAddress(); }

void AboutBox::setUriPort(UriPort* port) { _uri = port; }

void AboutBox::pressLink() {
    if (_uri) _uri->showUri(linkAddress());
}
