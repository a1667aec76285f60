#include "platform/PropertyListFormats.h"

namespace plist_detail {

std::optional<PropertyList> readBinary(std::span<const std::uint8_t>, std::string& error, const PlistLimits&) {
    error = "Binary property lists are not supported yet";
    return std::nullopt;
}

bool writeBinary(const PropertyList&, PlistData&, std::string& error) {
    error = "Binary property lists are not supported yet";
    return false;
}

}  // namespace plist_detail
