/*
 * Turns an address-book person into display names and into the card texts a code carries. The
 * three card writers take their values through one lookup, contentsByType, which returns them raw;
 * a writer then escapes a value once and only afterwards joins on separators and property names,
 * because escaping a joined text would also escape its structure. Where a field exists for both
 * profiles, the work value is written before the home value. Nothing is kept between calls: each
 * result depends on the arguments alone.
 */
#include "panels/ContactContent.h"

#include <array>

std::string abPersonDisplayName(const ContactPerson* person) {
    if (!person) return {};
    std::string name = person->firstName;
    if (!name.empty()) name += ' ';
    name += person->lastName;
    // Reached with an empty name only when both names are missing, since a first name alone
    // already leaves itself and a space.
    if (name.empty()) name = person->organization;
    return name;
}

// Builds both names on each call and adds no tie-break, so two different persons with the same
// display name compare as 0. A null person counts as the empty text and sorts before any person
// with a name.
int comparePersonsByDisplayName(const ContactPerson* a, const ContactPerson* b) {
    return abPersonDisplayName(a).compare(abPersonDisplayName(b));
}

namespace {

// The default profile 1 counts as home, but it is used only for codes whose value does not depend
// on the profile, such as names, the mobile number and the home page.
std::string field(const ContactPerson* person, int type, int profile = 1) {
    return ContactContent::contentsByType(person, type, profile);
}

// Phone numbers and web addresses: a line break would end the vCard line; no
// other character is touched (a comma in a number is a dial pause).
std::string withoutLineBreaks(std::string_view value) {
    // Breaks are dropped without a space in their place: "12\r\n34" becomes "1234".
    std::string out;
    for (char c : value)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

}  // namespace

// The lookup all card writers share. A code is answered in one of three ways: a single property of
// the person, the first entry stored under a label, or one part of the first address with the
// profile's label.
std::string ContactContent::contentsByType(const ContactPerson* person, int type, int profile) {
    if (!person) return {};
    const bool work = profile == ContactProfileWork;
    auto single = [&](std::string_view property) { return person->valueForProperty(property); };
    // The labelled lookups give a pointer that is null when the person has no such entry; it
    // becomes the empty text here, so callers only ever test for empty.
    auto labelled = [](const std::string* value) { return value ? *value : std::string(); };
    // Looked up anew at each use, once for the null test and once for the part. The five address
    // codes thus read the same address as long as the person does not change between calls.
    auto address = [&]() { return person->firstAddress(work ? kABWorkLabel : kABHomeLabel); };
    switch (type) {
    case ContactFieldTitle: return single(kABTitleProperty);
    case ContactFieldFirstName: return single(kABFirstNameProperty);
    case ContactFieldLastName: return single(kABLastNameProperty);
    case ContactFieldMiddleName: return single(kABMiddleNameProperty);
    case ContactFieldNickname: return single(kABNicknameProperty);
    case ContactFieldSuffix: return single(kABSuffixProperty);
    case ContactFieldOrganization: return single(kABOrganizationProperty);
    case ContactFieldJobTitle: return single(kABJobTitleProperty);
    case ContactFieldDepartment: return single(kABDepartmentProperty);
    case ContactFieldStreet: return address() ? address()->street : std::string();
    case ContactFieldCity: return address() ? address()->city : std::string();
    case ContactFieldState: return address() ? address()->state : std::string();
    case ContactFieldZIP: return address() ? address()->zip : std::string();
    case ContactFieldCountry: return address() ? address()->country : std::string();
    case ContactFieldPhone: return labelled(person->firstPhone(work ? kABPhoneWorkLabel : kABPhoneHomeLabel));
    case ContactFieldFax: return labelled(person->firstPhone(work ? kABPhoneWorkFAXLabel : kABPhoneHomeFAXLabel));
    // The profile plays no part here: there is one mobile label, so work and home both give the
    // same number.
    case ContactFieldMobile: return labelled(person->firstPhone(kABPhoneMobileLabel));
    case ContactFieldEmail: return labelled(person->firstEmail(work ? kABEmailWorkLabel : kABEmailHomeLabel));
    case ContactFieldURL: return labelled(person->firstURL(work ? kABEmailWorkLabel : kABEmailHomeLabel));
    case ContactFieldNote: return single(kABNoteProperty);
    case ContactFieldBirthday: return single(kABBirthdayProperty);
    case ContactFieldFirstNamePhonetic: return single(kABFirstNamePhoneticProperty);
    case ContactFieldLastNamePhonetic: return single(kABLastNamePhoneticProperty);
    case ContactFieldHomePage: return labelled(person->firstURL(kABHomePageLabel));
    // Numbers the enumeration leaves out, such as 2, 15 and 22, end here too.
    default: return {};
    }
}

// Escapes in a single pass over the input, so a backslash written as part of an escape is not
// escaped again. The text a,b followed by a line break and c becomes a\,b\nc, where \n is two
// visible characters and the value stays on one line.
std::string ContactContent::vCardText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ',': out += "\\,"; break;
        case ';': out += "\\;"; break;
        case '\r':
            // A CR LF pair is one line break: skipping the LF keeps it from being written as a
            // second \n. A lone CR still counts as a break of its own.
            if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
            out += "\\n";
            break;
        case '\n': out += "\\n"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Makes text for the inside of an element. Quotation marks pass unchanged, so the result does not
// suit an attribute value. Apply it once only: a second pass would turn "&amp;" into "&amp;amp;".
std::string ContactContent::xmlText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // The cast to unsigned matters where char is signed: the bytes of a non-ASCII UTF-8
        // character would otherwise be negative, fall below 0x20 and be dropped.
        default:
            // XML 1.0 holds no control characters but tab and the line ends.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            out.push_back(c);
        }
    }
    return out;
}

// Puts a backslash before each character that has a meaning in the record, so "a:b" becomes "a\:b"
// and a semicolon inside a value cannot end its field.
std::string ContactContent::meCardText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\' || c == ';' || c == ',' || c == ':') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string ContactContent::vCardRepresentation(const ContactPerson* person, int mode) {
    const bool full = mode == 0;
    std::string out = full ? "BEGIN:VCARD\r\nVERSION:3.0" : "";
    if (!person) return out;

    // In mode 1 both helpers return the value untouched, so the code below can be written once for
    // the two modes.
    auto text = [&](const std::string& value) { return full ? vCardText(value) : value; };
    auto plain = [&](const std::string& value) { return full ? withoutLineBreaks(value) : value; };
    // The line break goes before each line, not after it. The full card therefore runs on from its
    // VERSION line, and in mode 1 one surplus break stands at the front, removed at the end.
    auto line = [&](std::string_view name, const std::string& value) {
        out += "\r\n";
        if (full) out += name;
        out += value;
    };

    const std::string first = field(person, ContactFieldFirstName), last = field(person, ContactFieldLastName);
    if (!first.empty() || !last.empty()) {
        const std::string title = field(person, ContactFieldTitle), middle = field(person, ContactFieldMiddleName);
        // The parts of N are told apart by position alone: last, first, middle, title. Each is
        // escaped separately, so a semicolon within a name is not taken for a separator.
        std::string name = text(last) + ";" + text(first);
        std::string titleThenSpace;
        if (!title.empty()) {
            // The middle slot is written even when empty, to hold the title in fourth place: last
            // "Lee", first "Ann" and title "Dr" give "Lee;Ann;;Dr".
            name += ";" + text(middle) + ";" + text(title);
            titleThenSpace = text(title) + " ";
        } else if (!middle.empty()) {
            name += ";" + text(middle);
        }
        line("N:", name);
        line("FN:", titleThenSpace + text(first) + " " + text(middle) + " " + text(last));
    }
    if (std::string nickname = field(person, ContactFieldNickname); !nickname.empty()) line("NICKNAME:", text(nickname));
    // The department is only the second part of ORG, so without an organisation it is not written
    // at all.
    if (std::string organization = field(person, ContactFieldOrganization); !organization.empty()) {
        std::string department = field(person, ContactFieldDepartment);
        line("ORG:", text(organization) + (department.empty() ? "" : ";" + text(department)));
    }
    if (std::string jobTitle = field(person, ContactFieldJobTitle); !jobTitle.empty()) line("TITLE:", text(jobTitle));

    // code, profile, property name
    struct Entry {
        int code;
        int profile;
        const char* name;
    };
    // The order of the rows is the order of the lines in the card. The mobile row's profile 1 is a
    // filler, as that lookup ignores it.
    static constexpr Entry phones[] = {
        {ContactFieldPhone, ContactProfileWork, "TEL;type=WORK:"},
        {ContactFieldPhone, ContactProfileHome, "TEL;type=HOME:"},
        {ContactFieldMobile, 1, "TEL;type=CELL:"},
        {ContactFieldFax, ContactProfileWork, "TEL;type=WORK;type=FAX:"},
        {ContactFieldFax, ContactProfileHome, "TEL;type=HOME;type=FAX:"},
    };
    for (const Entry& entry : phones)
        if (std::string number = field(person, entry.code, entry.profile); !number.empty())
            line(entry.name, plain(number));

    for (int profile : {ContactProfileWork, ContactProfileHome}) {
        const std::array<std::string, 5> parts = {
            text(field(person, ContactFieldStreet, profile)), text(field(person, ContactFieldCity, profile)),
            text(field(person, ContactFieldState, profile)), text(field(person, ContactFieldZIP, profile)),
            text(field(person, ContactFieldCountry, profile))};
        // The separators after the last part with a value are left out.
        int lastPart = 4;
        while (lastPart >= 0 && parts[lastPart].empty()) --lastPart;
        // All five parts are empty, so this profile gets no ADR line.
        if (lastPart < 0) continue;
        std::string address;
        // With only a street "1 Main St" and a city "Rome", lastPart is 1 and the text is "1 Main
        // St;Rome". With only a country, lastPart is 4 and four separators come before it, which
        // keeps the country in its place.
        for (int i = 0; i <= lastPart; ++i) address += (i ? ";" : "") + parts[i];
        // The two semicolons after the colon are the empty post-office box and extended address
        // that come before the street in a vCard address. They belong to the property name here,
        // so mode 1 leaves them out.
        line(profile == ContactProfileWork ? "ADR;type=WORK:;;" : "ADR;type=HOME:;;", address);
    }

    static constexpr Entry emails[] = {
        {ContactFieldEmail, ContactProfileWork, "EMAIL;type=INTERNET;type=WORK:"},
        {ContactFieldEmail, ContactProfileHome, "EMAIL;type=INTERNET;type=HOME:"},
    };
    for (const Entry& entry : emails)
        if (std::string email = field(person, entry.code, entry.profile); !email.empty()) line(entry.name, text(email));

    static constexpr Entry urls[] = {
        {ContactFieldURL, ContactProfileWork, "URL;type=WORK:"},
        {ContactFieldURL, ContactProfileHome, "URL;type=HOME:"},
        {ContactFieldHomePage, 1, "URL;type=OTHER:"},
    };
    for (const Entry& entry : urls)
        if (std::string url = field(person, entry.code, entry.profile); !url.empty()) line(entry.name, plain(url));

    // The card ends without a line break after END:VCARD. In mode 1 the first line's leading break
    // is taken off; when no field had a value the text is empty and there is nothing to remove.
    if (full) out += "\r\nEND:VCARD";
    else if (out.starts_with("\r\n")) out.erase(0, 2);
    return out;
}

// Escapes its arguments itself, so the number must be passed raw.
std::string ContactContent::addXCardPhone(std::string_view number, std::string_view typeWork,
                                          std::string_view typeVoice) {
    if (number.empty()) return {};
    std::string out = "\r\n\t\t<tel>\r\n\t\t\t<parameters>";
    out += "\r\n\t\t\t\t<type>" + xmlText(typeWork) + "</type>";
    out += "\r\n\t\t\t\t<type>" + xmlText(typeVoice) + "</type>";
    out += "\r\n\t\t\t</parameters>";
    out += "\r\n\t\t\t<uri>tel: " + xmlText(number) + "</uri>";
    out += "\r\n\t\t</tel>";
    return out;
}

// The type is a profile: 2 takes the work address, any other value the home address. The parts are
// escaped once here, because each is used both in the label and in an element of its own.
std::string ContactContent::addXCardAddressOfType(int type, const ContactPerson* person) {
    const std::string street = xmlText(field(person, ContactFieldStreet, type)),
                      city = xmlText(field(person, ContactFieldCity, type)),
                      state = xmlText(field(person, ContactFieldState, type)),
                      zip = xmlText(field(person, ContactFieldZIP, type)),
                      country = xmlText(field(person, ContactFieldCountry, type));
    if (street.empty() && city.empty() && state.empty() && zip.empty() && country.empty()) return {};
    std::string out = "\r\n\t\t<adr>\r\n\t\t\t<parameters>";
    out += std::string("\r\n\t\t\t\t<type>") + (type == ContactProfileWork ? "work" : "home") + "</type>";
    out += "\r\n\t\t\t\t<label>" + street + ", " + city + ", " + state + ", " + zip + ", " + country + "</label>";
    out += "\r\n\t\t\t</parameters>";
    out += "\r\n\t\t\t<pobox/>";
    out += "\r\n\t\t\t<ext/>";
    out += "\r\n\t\t\t<street>" + street + "</street>";
    out += "\r\n\t\t\t<locality>" + city + ", " + state + ", " + zip + "</locality>";
    out += "\r\n\t\t\t<country>" + country + "</country>";
    out += "\r\n\t\t</adr>";
    return out;
}

std::string ContactContent::xCardRepresentation(const ContactPerson* person) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<vcards xmlns=\"urn:ietf:params:xml:ns:vcard-4.0\">\r\n\t<vcard>";
    if (person) {
        // Gives values already escaped for XML. What comes from this helper goes straight into the
        // text and must not pass through xmlText again.
        auto value = [&](int code, int profile = 1) { return xmlText(field(person, code, profile)); };
        const std::string first = value(ContactFieldFirstName), last = value(ContactFieldLastName),
                          middle = value(ContactFieldMiddleName);
        if (!first.empty() || !last.empty()) out += "\r\n\t\t<fn><text>" + first + " " + last + "</text></fn>";
        if (!first.empty() || !last.empty() || !middle.empty()) {
            // An empty part is written as a self-closing element, such as <suffix/>, so the name
            // has its five children in the same order for every person.
            auto element = [&](const char* name, const std::string& text) {
                out += std::string("\r\n\t\t\t<") + name;
                out += text.empty() ? "/>" : ">" + text + "</" + name + ">";
            };
            out += "\r\n\t\t<n>";
            element("surname", last);
            element("given", first);
            element("additional", middle);
            element("prefix", value(ContactFieldTitle));
            element("suffix", value(ContactFieldSuffix));
            out += "\r\n\t\t</n>";
        }
        if (std::string organization = value(ContactFieldOrganization); !organization.empty()) {
            std::string department = value(ContactFieldDepartment);
            out += "\r\n\t\t<org><text>" + organization + (department.empty() ? "" : ", " + department) +
                   "</text></org>";
        }
        if (std::string jobTitle = value(ContactFieldJobTitle); !jobTitle.empty())
            out += "\r\n\t\t<title><text>" + jobTitle + "</text></title>";

        // These calls use field and not the value helper above, because addXCardPhone escapes the
        // number; with value an "&" would be escaped twice. Missing numbers return an empty text
        // and add nothing.
        out += addXCardPhone(field(person, ContactFieldPhone, ContactProfileWork), "work", "voice");
        out += addXCardPhone(field(person, ContactFieldPhone, ContactProfileHome), "home", "voice");
        out += addXCardPhone(field(person, ContactFieldMobile), "cell", "voice");
        out += addXCardPhone(field(person, ContactFieldFax, ContactProfileWork), "work", "fax");
        out += addXCardPhone(field(person, ContactFieldFax, ContactProfileHome), "home", "fax");

        out += addXCardAddressOfType(ContactProfileWork, person);
        out += addXCardAddressOfType(ContactProfileHome, person);

        // The type is inserted without escaping, which holds as long as only the fixed words below
        // are passed.
        auto parameters = [](const char* type) {
            return std::string("\r\n\t\t\t<parameters><type><text>") + type + "</text></type></parameters>";
        };
        for (int profile : {ContactProfileWork, ContactProfileHome})
            if (std::string email = value(ContactFieldEmail, profile); !email.empty())
                out += "\r\n\t\t<email>" + parameters(profile == ContactProfileWork ? "work" : "home") +
                       "\r\n\t\t\t<text>" + email + "</text>\r\n\t\t</email>";
        // code, profile, type text
        struct UrlEntry {
            int code;
            int profile;
            const char* type;
        };
        static constexpr UrlEntry urls[] = {{ContactFieldURL, ContactProfileWork, "work"},
                                            {ContactFieldURL, ContactProfileHome, "home"},
                                            {ContactFieldHomePage, 1, "homepage"}};
        for (const UrlEntry& entry : urls)
            if (std::string url = value(entry.code, entry.profile); !url.empty())
                out += "\r\n\t\t<url>" + parameters(entry.type) + "\r\n\t\t\t<uri>" + url + "</uri>\r\n\t\t</url>";
    }
    out += "\r\n\t</vcard>\r\n</vcards>";
    return out;
}

// Each field ends with its own semicolon, and one more closes the record, so a filled record ends
// in two. A person without any values gives "MECARD:;".
std::string ContactContent::meCardRepresentation(const ContactPerson* person) {
    std::string out = "MECARD:";
    if (!person) return out;
    // The fields follow one another without line ends: the whole record is one line.
    auto add = [&](std::string_view name, const std::string& value) {
        if (value.empty()) return;
        out += name;
        out += meCardText(value);
        out += ';';
    };
    const std::string first = field(person, ContactFieldFirstName), last = field(person, ContactFieldLastName);
    // Joined by hand because add would escape the comma that separates the names. The comma is
    // written only when both are there: "N:Lee,Ann;" but "N:Ann;".
    if (!first.empty() || !last.empty())
        out += "N:" + meCardText(last) + (!first.empty() && !last.empty() ? "," : "") + meCardText(first) + ";";
    const std::string phoneticFirst = field(person, ContactFieldFirstNamePhonetic),
                      phoneticLast = field(person, ContactFieldLastNamePhonetic);
    if (!phoneticFirst.empty() || !phoneticLast.empty())
        out += "SOUND:" + meCardText(phoneticLast) + meCardText(phoneticFirst) + ";";
    add("TEL:", field(person, ContactFieldPhone, ContactProfileWork));
    add("TEL:", field(person, ContactFieldPhone, ContactProfileHome));
    add("TEL:", field(person, ContactFieldMobile));
    add("EMAIL:", field(person, ContactFieldEmail, ContactProfileWork));
    add("EMAIL:", field(person, ContactFieldEmail, ContactProfileHome));
    add("NOTE:", field(person, ContactFieldNote));
    add("BDAY:", field(person, ContactFieldBirthday));
    for (int profile : {ContactProfileWork, ContactProfileHome}) {
        const std::string parts[] = {field(person, ContactFieldStreet, profile), field(person, ContactFieldCity, profile),
                                     field(person, ContactFieldState, profile), field(person, ContactFieldZIP, profile),
                                     field(person, ContactFieldCountry, profile)};
        bool any = false;
        for (const std::string& part : parts) any = any || !part.empty();
        if (!any) continue;
        out += "ADR:";
        // Unlike the vCard address, all four commas are written whatever is missing: street "1
        // Main St" and city "Rome" give "ADR:1 Main St,Rome,,,;".
        for (int i = 0; i < 5; ++i) out += (i ? "," : "") + meCardText(parts[i]);
        out += ';';
    }
    add("URL:", field(person, ContactFieldURL, ContactProfileWork));
    add("URL:", field(person, ContactFieldURL, ContactProfileHome));
    add("URL:", field(person, ContactFieldHomePage));
    add("NICKNAME:", field(person, ContactFieldNickname));
    out += ';';
    return out;
}
