#pragma once
// The texts two-dimensional codes carry for an address-book person: single
// contact fields by code, and the whole contact as vCard 3.0, xCard (vCard 4.0
// in XML) or MECARD. Phones and scanners read these texts, so every separator
// and line end below is part of the format.
//
// Values are escaped as each format needs, and only the values: in the vCard
// "\" "," ";" and line breaks of text values ("\\" "\," "\;" "\n"; phone
// numbers and web addresses only lose line breaks, their commas are dial
// pauses and URI characters); in the xCard "&" "<" ">" and the control
// characters XML cannot hold; in MECARD "\" ";" "," ":". The values-only text
// (vCard mode 1) is plain text for people and stays unescaped.

#include "platform/Contacts.h"

#include <string>
#include <string_view>

// Contact field codes of contentsByType.
enum ContactFieldCode : int {
    ContactFieldTitle = 1,
    ContactFieldFirstName = 3,
    ContactFieldLastName = 4,
    ContactFieldMiddleName = 5,
    ContactFieldNickname = 6,
    ContactFieldSuffix = 7,
    ContactFieldOrganization = 8,
    ContactFieldJobTitle = 9,
    ContactFieldDepartment = 10,
    ContactFieldStreet = 11,
    ContactFieldCity = 12,
    ContactFieldState = 13,
    ContactFieldZIP = 14,
    ContactFieldCountry = 16,
    ContactFieldPhone = 17,
    ContactFieldFax = 18,
    ContactFieldMobile = 19,
    ContactFieldEmail = 20,
    ContactFieldURL = 21,
    ContactFieldNote = 23,
    ContactFieldBirthday = 24,
    ContactFieldFirstNamePhonetic = 25,
    ContactFieldLastNamePhonetic = 26,
    ContactFieldHomePage = 27,
};

// Profiles: 2 is work, every other value home.
inline constexpr int ContactProfileWork = 2;
inline constexpr int ContactProfileHome = 3;

// The first name, one space, the last name (either may be missing; a person
// with only a first name keeps the trailing space); when both are missing the
// organisation; the empty text for no person.
std::string abPersonDisplayName(const ContactPerson* person);
// The display names in plain byte order (case matters): negative, 0 or positive.
int comparePersonsByDisplayName(const ContactPerson* a, const ContactPerson* b);

class ContactContent {
public:
    ContactContent() = delete;

    // The value of a field code for the profile, as stored (not trimmed, not
    // escaped); the empty text for no person, an unknown code or a missing value.
    static std::string contentsByType(const ContactPerson* person, int type, int profile);

    // Mode 0 is the full card, mode 1 the same lines without property names.
    static std::string vCardRepresentation(const ContactPerson* person, int mode);
    static std::string xCardRepresentation(const ContactPerson* person);
    // The <tel> element of a number; the empty text for an empty number.
    static std::string addXCardPhone(std::string_view number, std::string_view typeWork, std::string_view typeVoice);
    // The <adr> element of the work (2) or home address; empty when it has no part.
    static std::string addXCardAddressOfType(int type, const ContactPerson* person);
    static std::string meCardRepresentation(const ContactPerson* person);

    // The escapes of each format (see the top of this file).
    static std::string vCardText(std::string_view value);
    static std::string xmlText(std::string_view value);
    static std::string meCardText(std::string_view value);
};
