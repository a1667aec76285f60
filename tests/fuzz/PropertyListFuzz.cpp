// libFuzzer target for the property-list readers. Whatever the input, reading
// must end with a value or an error message; a value that was read must write
// and read back: exactly in the binary form, and in XML whenever XML can carry
// its texts. The same input also goes through the archived-value reader.

#include "platform/Archive.h"
#include "platform/PropertyList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Tight limits keep each run fast; the readers must honour them anyway.
    PlistLimits limits;
    limits.maxValues = 100000;
    limits.maxValueBytes = 16u << 20;
    std::string error;
    std::span<const std::uint8_t> bytes(data, size);
    if (!unarchive<std::vector<std::string>>(bytes, &error) && error.empty()) std::abort();
    error.clear();
    if (!unarchive<PlistDate>(bytes, &error) && error.empty()) std::abort();
    error.clear();
    auto value = PropertyList::parse(std::span<const std::uint8_t>(data, size), &error, limits);
    if (!value) {
        if (error.empty()) std::abort();
        return 0;
    }
    auto binary = value->toBinary(&error);
    if (!binary) std::abort();
    auto back = PropertyList::parse(*binary, &error);
    if (!back || !(*back == *value)) std::abort();
    // XML carries every value but control characters, which it must refuse.
    auto xml = value->toXml(&error);
    if (xml.has_value() != value->fitsXml()) std::abort();
    if (xml && !PropertyList::parse(*xml, &error)) std::abort();
    return 0;
}
