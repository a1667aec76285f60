// libFuzzer target for the vCard reader and the contact writers. Whatever the
// input, reading ends with people (maybe none); every text a person holds is
// valid UTF-8 within the value bound, and the cards written from it (vCard,
// xCard, MECARD) can be made without failure.
//
//   ninja -C build-fuzz VCardFuzz && build-fuzz/bin/VCardFuzz -max_total_time=120
// Seeding the corpus with a few exported .vcf files makes it reach deeper.

#include "panels/ContactContent.h"
#include "platform/VCardReader.h"

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void check(const std::string& text) {
    if (text.size() > VCardReader::maxValueBytes) std::abort();
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VCardContents contents = VCardReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const ContactPerson& person : contents.people) {
        for (const std::string* text : {&person.firstName, &person.lastName, &person.middleName, &person.title,
                                        &person.organization, &person.department, &person.note, &person.nickname})
            check(*text);
        for (const auto& phone : person.phones) check(phone.value);
        for (const auto& address : person.addresses) check(address.value.street);
        (void)ContactContent::vCardRepresentation(&person, 0);
        (void)ContactContent::vCardRepresentation(&person, 1);
        (void)ContactContent::xCardRepresentation(&person);
        (void)ContactContent::meCardRepresentation(&person);
    }
    return 0;
}
