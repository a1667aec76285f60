#pragma once
// The maker's web site: one host name for every place that links to it (the
// About box's link, the Help menu's web pages). Pages are always reached over
// https.

#include <string>
#include <string_view>

inline constexpr std::string_view kWebSiteHost = "www.example.org";

// "https://" + the host, then the path ("/stripwise/" or empty).
inline std::string webSiteAddress(std::string_view path = {}) {
    return "https://" + std::string(kWebSiteHost) + std::string(path);
}
