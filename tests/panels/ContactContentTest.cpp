/*
 * Checks the exact text a contact becomes as a vCard, MECARD or xCard, as a single field, or as a
 * QR template. Small builder functions make the contacts, and tables of cases compare each
 * writer's whole output, so line ends, separators and field order are all part of what is checked.
 * Two tests go further: one parses the xCard as XML, the other draws the cards as QR Codes and
 * decodes them. The rest cover the template choice kept in the settings and the people list, whose
 * tests run on card files in temporary folders that are deleted before and after use.
 */
#include "panels/ContactContent.h"
#include "panels/PeopleList.h"
#include "panels/QRTemplates.h"
#include "platform/FileUtil.h"
#include "symbologies2d/MatrixGenerator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#ifndef ZX_USE_UTF8
// Has to be defined before the ZXing header below, which picks its string interface by it; the
// guard leaves a value set by the build alone.
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>

#include <filesystem>

namespace {

// The smallest named contact. Its empty middle name is used on purpose: several expected texts
// below depend on what a writer does with that gap.
ContactPerson johnDoe() {
    ContactPerson p;
    p.firstName = "John";
    p.lastName = "Doe";
    return p;
}

// Every field the writers read.
ContactPerson fullContact() {
    ContactPerson p = johnDoe();
    p.title = "Dr.";
    p.middleName = "Q";
    p.suffix = "Jr.";
    p.nickname = "Johnny";
    p.organization = "Acme";
    p.department = "Research";
    p.jobTitle = "Tester";
    p.note = "Hi";
    p.birthday = ContactDate{1985, 4, 12};
    p.firstNamePhonetic = "Jon";
    p.lastNamePhonetic = "Doh";
    // The order matters. "other" comes first, so a lookup that took the first phone instead of the
    // labelled one would return 555 0999. The second work number, 555 0101, comes last to show
    // that the first match for a label wins; neither number occurs in an expected text.
    p.phones = {{"other", "555 0999"},
                {std::string(kABPhoneWorkLabel), "555 0100"},
                {std::string(kABPhoneHomeLabel), "555 0200"},
                {std::string(kABPhoneMobileLabel), "555 0300"},
                {std::string(kABPhoneWorkFAXLabel), "555 0400"},
                {std::string(kABPhoneHomeFAXLabel), "555 0500"},
                {std::string(kABPhoneWorkLabel), "555 0101"}};
    p.emails = {{std::string(kABEmailWorkLabel), "john@acme.example"},
                {std::string(kABEmailHomeLabel), "john@home.example"}};
    // The work address is complete and the home address has only a city, so one contact covers
    // both full and mostly empty address lines.
    p.addresses = {{std::string(kABWorkLabel), {"1 Main St", "Springfield", "IL", "62701", "USA"}},
                   {std::string(kABHomeLabel), {"", "Paris", "", "", ""}}};
    // The home page has its own label beside the work and home ones, and is fetched by its own
    // field code, 27, in the table below.
    p.urls = {{std::string(kABWorkLabel), "https://acme.example"},
              {std::string(kABHomeLabel), "https://home.example"},
              {std::string(kABHomePageLabel), "https://john.example"}};
    return p;
}

// With no personal name, the display name falls back to the organisation, and the writers must
// leave out their name lines instead of writing empty ones.
ContactPerson organisationOnly() {
    ContactPerson p;
    p.organization = "Acme";
    p.department = "Sales";
    return p;
}

// Values with the characters each format must escape.
ContactPerson needsEscaping() {
    ContactPerson p;
    p.firstName = "Ann";
    p.lastName = "Smith, Jr.";
    p.organization = "R&D <Labs>; East";
    // Holds a colon, a backslash and a line break. In the MECARD the first two gain a backslash
    // and the line break passes through unchanged. The expected vCard texts carry no note.
    p.note = "a:b\\c\r\nd";
    // The commas are dial pauses. The vCard keeps them as they are, while the MECARD escapes them
    // like any other comma.
    p.phones = {{std::string(kABPhoneWorkLabel), "555,,22"}};
    // The home address has only a country that itself ends in ";". This separates trimming of
    // empty trailing parts from cutting a real character off the value.
    p.addresses = {{std::string(kABWorkLabel), {"1;2 Elm", "Paris", "", "", ""}},
                   {std::string(kABHomeLabel), {"", "", "", "", "Land;"}}};
    return p;
}

// The frame around every xCard, byte for byte: line ends and tabs count, since most xCard checks
// compare whole strings. A null person gives just this start and the matching end.
const char* const kXCardStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vcards xmlns=\"urn:ietf:params:xml:ns:vcard-4.0\">\r\n\t<vcard>";
const char* const kXCardEnd = "\r\n\t</vcard>\r\n</vcards>";

// Display names are first name, space, last name, and the space stays when the last name is
// missing: "Solo ". The people list tests further down rely on the same trailing space.
TEST(ContactContent, DisplayNamesAndFieldCodes) {
    ContactPerson first;
    first.firstName = "Solo";
    ContactPerson full = fullContact();
    ContactPerson org = organisationOnly();
    EXPECT_EQ(abPersonDisplayName(nullptr), "");
    EXPECT_EQ(abPersonDisplayName(&full), "John Doe");
    EXPECT_EQ(abPersonDisplayName(&org), "Acme");
    EXPECT_EQ(abPersonDisplayName(&first), "Solo ");
    // Only the sign is checked: "Acme" sorts before "John Doe".
    EXPECT_LT(comparePersonsByDisplayName(&org, &full), 0);

    struct Case {
        int code, profile;
        const char* expected;
    };
    // The code picks the field and the profile picks which labelled entry to read. Profile 2 reads
    // the work entry; 1 and 3 read the home one, so code 17 gives 555 0100 for profile 2 and 555
    // 0200 for profile 3, and code 12 gives Paris for profile 1. The birthday is padded to eight
    // digits, 19850412. An empty part, such as the home country, and a code outside the table's
    // fields, such as 0 or -5, both give an empty string.
    const Case cases[] = {
        {1, 1, "Dr."},         {2, 1, ""},
        {3, 1, "John"},        {4, 1, "Doe"},
        {5, 1, "Q"},           {6, 1, "Johnny"},
        {7, 1, "Jr."},         {8, 1, "Acme"},
        {9, 1, "Tester"},      {10, 1, "Research"},
        {11, 2, "1 Main St"},  {12, 2, "Springfield"},
        {12, 1, "Paris"},      {13, 2, "IL"},
        {14, 2, "62701"},      {15, 2, ""},
        {16, 2, "USA"},        {16, 3, ""},
        {17, 2, "555 0100"},   {17, 3, "555 0200"},
        {18, 2, "555 0400"},   {18, 1, "555 0500"},
        {19, 2, "555 0300"},   {20, 2, "john@acme.example"},
        {20, 3, "john@home.example"}, {21, 2, "https://acme.example"},
        {21, 3, "https://home.example"}, {22, 1, ""},
        {23, 1, "Hi"},         {24, 1, "19850412"},
        {25, 1, "Jon"},        {26, 1, "Doh"},
        {27, 2, "https://john.example"}, {28, 1, ""},
        {0, 1, ""},            {-5, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContactContent::contentsByType(&full, c.code, c.profile), c.expected) << c.code << "/" << c.profile;
    // A null person and a contact without phones both give an empty string, so callers need no
    // check of their own.
    EXPECT_EQ(ContactContent::contentsByType(nullptr, 3, 1), "");
    EXPECT_EQ(ContactContent::contentsByType(&org, 17, 2), "");
}

// Mode 0 writes the full card with property names and escaping. Mode 1 writes the values alone,
// one property per line, without the BEGIN, VERSION and END lines and without escaping.
TEST(ContactContent, VCardGoldenTexts) {
    ContactPerson john = johnDoe();
    ContactPerson titled = johnDoe();
    titled.title = "Dr.";
    titled.middleName = "Q";
    ContactPerson middleOnly = johnDoe();
    middleOnly.middleName = "Q";
    ContactPerson paris = johnDoe();
    paris.addresses = {{std::string(kABWorkLabel), {"", "Paris", "", "", ""}}};
    ContactPerson full = fullContact();
    ContactPerson org = organisationOnly();
    ContactPerson escaped = needsEscaping();

    struct Case {
        const char* name;
        const ContactPerson* person;
        int mode;
        const char* expected;
    };
    // FN puts a space on each side of the middle name, so an empty one leaves two: "John  Doe". N
    // and ADR drop empty parts only at the end. An ADR value starts with two parts that are always
    // empty here, so a lone city follows three semicolons, ";;;Paris"; mode 1 omits those two and
    // gives ";Paris". By the same count a lone country follows six semicolons in mode 0 and four
    // in mode 1.
    const Case cases[] = {
        {"no person", nullptr, 0, "BEGIN:VCARD\r\nVERSION:3.0"},
        {"no person, values", nullptr, 1, ""},
        {"no middle name", &john, 0, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nFN:John  Doe\r\nEND:VCARD"},
        {"no middle name, values", &john, 1, "Doe;John\r\nJohn  Doe"},
        {"title", &titled, 0, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;Q;Dr.\r\nFN:Dr. John Q Doe\r\nEND:VCARD"},
        {"middle name", &middleOnly, 0, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;Q\r\nFN:John Q Doe\r\nEND:VCARD"},
        {"city only", &paris, 0,
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nFN:John  Doe\r\nADR;type=WORK:;;;Paris\r\nEND:VCARD"},
        {"city only, values", &paris, 1, "Doe;John\r\nJohn  Doe\r\n;Paris"},
        {"organisation only", &org, 0, "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Acme;Sales\r\nEND:VCARD"},
        {"organisation only, values", &org, 1, "Acme;Sales"},
        {"every field", &full, 0,
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;Q;Dr.\r\nFN:Dr. John Q Doe\r\nNICKNAME:Johnny\r\nORG:Acme;Research"
         "\r\nTITLE:Tester\r\nTEL;type=WORK:555 0100\r\nTEL;type=HOME:555 0200\r\nTEL;type=CELL:555 0300"
         "\r\nTEL;type=WORK;type=FAX:555 0400\r\nTEL;type=HOME;type=FAX:555 0500"
         "\r\nADR;type=WORK:;;1 Main St;Springfield;IL;62701;USA\r\nADR;type=HOME:;;;Paris"
         "\r\nEMAIL;type=INTERNET;type=WORK:john@acme.example\r\nEMAIL;type=INTERNET;type=HOME:john@home.example"
         "\r\nURL;type=WORK:https://acme.example\r\nURL;type=HOME:https://home.example"
         "\r\nURL;type=OTHER:https://john.example\r\nEND:VCARD"},
        {"every field, values", &full, 1,
         "Doe;John;Q;Dr.\r\nDr. John Q Doe\r\nJohnny\r\nAcme;Research\r\nTester\r\n555 0100\r\n555 0200\r\n555 0300"
         "\r\n555 0400\r\n555 0500\r\n1 Main St;Springfield;IL;62701;USA\r\n;Paris\r\njohn@acme.example"
         "\r\njohn@home.example\r\nhttps://acme.example\r\nhttps://home.example\r\nhttps://john.example"},
        // Text values escaped; the number keeps its dial pauses; the trailing
        // separators go, the escaped ";" at the end of the country stays.
        {"escaping", &escaped, 0,
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith\\, Jr.;Ann\r\nFN:Ann  Smith\\, Jr.\r\nORG:R&D <Labs>\\; East"
         "\r\nTEL;type=WORK:555,,22\r\nADR;type=WORK:;;1\\;2 Elm;Paris\r\nADR;type=HOME:;;;;;;Land\\;\r\nEND:VCARD"},
        {"escaping, values", &escaped, 1,
         "Smith, Jr.;Ann\r\nAnn  Smith, Jr.\r\nR&D <Labs>; East\r\n555,,22\r\n1;2 Elm;Paris\r\n;;;;Land;"},
    };
    for (const Case& c : cases) EXPECT_EQ(ContactContent::vCardRepresentation(c.person, c.mode), c.expected) << c.name;
}

// Each field ends with ";" and the card adds one more, so a card with only a name ends in ";;" and
// one with nothing to write is "MECARD:;". The organisation and the fax numbers are not written.
TEST(ContactContent, MECARDGoldenTexts) {
    ContactPerson john = johnDoe();
    ContactPerson lastOnly;
    lastOnly.lastName = "Doe";
    ContactPerson paris = johnDoe();
    paris.addresses = {{std::string(kABWorkLabel), {"", "Paris", "", "", ""}}};
    ContactPerson full = fullContact();
    ContactPerson org = organisationOnly();
    ContactPerson escaped = needsEscaping();
    ContactPerson noYear = johnDoe();
    // Year 0 stands for an unknown year and is written as "--" before month and day. 29 February
    // shows that the day is kept even though no year confirms it.
    noYear.birthday = ContactDate{0, 2, 29};

    struct Case {
        const char* name;
        const ContactPerson* person;
        const char* expected;
    };
    // An address keeps all four commas between its five parts, even at the end: a lone city gives
    // ",Paris,,,", where the vCard would trim. Colons inside values are escaped, hence "https\\:"
    // in the URLs. SOUND joins the phonetic last and first names with nothing between them.
    const Case cases[] = {
        {"no person", nullptr, "MECARD:"},
        {"name", &john, "MECARD:N:Doe,John;;"},
        {"last name only", &lastOnly, "MECARD:N:Doe;;"},
        {"city only", &paris, "MECARD:N:Doe,John;ADR:,Paris,,,;;"},
        {"organisation only", &org, "MECARD:;"},
        {"birthday without a year", &noYear, "MECARD:N:Doe,John;BDAY:--0229;;"},
        {"every field", &full,
         "MECARD:N:Doe,John;SOUND:DohJon;TEL:555 0100;TEL:555 0200;TEL:555 0300;EMAIL:john@acme.example;"
         "EMAIL:john@home.example;NOTE:Hi;BDAY:19850412;ADR:1 Main St,Springfield,IL,62701,USA;ADR:,Paris,,,;"
         "URL:https\\://acme.example;URL:https\\://home.example;URL:https\\://john.example;NICKNAME:Johnny;;"},
        {"escaping", &escaped,
         "MECARD:N:Smith\\, Jr.,Ann;TEL:555\\,\\,22;NOTE:a\\:b\\\\c\r\nd;ADR:1\\;2 Elm,Paris,,,;ADR:,,,,Land\\;;;"},
    };
    for (const Case& c : cases) EXPECT_EQ(ContactContent::meCardRepresentation(c.person), c.expected) << c.name;
}

TEST(ContactContent, XCardGoldenTexts) {
    ContactPerson john = johnDoe();
    ContactPerson org = organisationOnly();
    EXPECT_EQ(ContactContent::xCardRepresentation(nullptr), std::string(kXCardStart) + kXCardEnd);
    // Here the full name has a single space where the vCard has two, and missing name parts are
    // written as empty elements instead of being left out.
    EXPECT_EQ(ContactContent::xCardRepresentation(&john),
              std::string(kXCardStart) +
                  "\r\n\t\t<fn><text>John Doe</text></fn>\r\n\t\t<n>\r\n\t\t\t<surname>Doe</surname>"
                  "\r\n\t\t\t<given>John</given>\r\n\t\t\t<additional/>\r\n\t\t\t<prefix/>\r\n\t\t\t<suffix/>"
                  "\r\n\t\t</n>" +
                  kXCardEnd);
    // Without a personal name both fn and n disappear, and organisation and department share one
    // text joined by a comma and a space.
    EXPECT_EQ(ContactContent::xCardRepresentation(&org),
              std::string(kXCardStart) + "\r\n\t\t<org><text>Acme, Sales</text></org>" + kXCardEnd);

    // An empty number gives no element at all, so the caller can append the result
    // unconditionally.
    EXPECT_EQ(ContactContent::addXCardPhone("", "work", "voice"), "");
    EXPECT_EQ(ContactContent::addXCardPhone("555 0100", "work", "voice"),
              "\r\n\t\t<tel>\r\n\t\t\t<parameters>\r\n\t\t\t\t<type>work</type>\r\n\t\t\t\t<type>voice</type>"
              "\r\n\t\t\t</parameters>\r\n\t\t\t<uri>tel: 555 0100</uri>\r\n\t\t</tel>");
    ContactPerson full = fullContact();
    // Type 2 is the work address, as with the profiles above. City, state and postal code are
    // joined into the locality element, while the label holds the whole address on one line.
    EXPECT_EQ(ContactContent::addXCardAddressOfType(2, &full),
              "\r\n\t\t<adr>\r\n\t\t\t<parameters>\r\n\t\t\t\t<type>work</type>"
              "\r\n\t\t\t\t<label>1 Main St, Springfield, IL, 62701, USA</label>\r\n\t\t\t</parameters>"
              "\r\n\t\t\t<pobox/>\r\n\t\t\t<ext/>\r\n\t\t\t<street>1 Main St</street>"
              "\r\n\t\t\t<locality>Springfield, IL, 62701</locality>\r\n\t\t\t<country>USA</country>\r\n\t\t</adr>");
    EXPECT_EQ(ContactContent::addXCardAddressOfType(3, &org), "");

    const std::string xcard = ContactContent::xCardRepresentation(&full);
    // Each piece spans the border between neighbouring elements, so the search checks order as
    // well as content: org and title follow the name, the phones follow the title, and the home
    // page is the last entry before the card closes.
    for (const char* piece : {
             "\r\n\t\t</n>\r\n\t\t<org><text>Acme, Research</text></org>\r\n\t\t<title><text>Tester</text></title>"
             "\r\n\t\t<tel>",
             "<type>home</type>\r\n\t\t\t\t<type>fax</type>\r\n\t\t\t</parameters>\r\n\t\t\t<uri>tel: 555 0500</uri>",
             "\r\n\t\t<email>\r\n\t\t\t<parameters><type><text>work</text></type></parameters>"
             "\r\n\t\t\t<text>john@acme.example</text>\r\n\t\t</email>",
             "\r\n\t\t<url>\r\n\t\t\t<parameters><type><text>homepage</text></type></parameters>"
             "\r\n\t\t\t<uri>https://john.example</uri>\r\n\t\t</url>\r\n\t</vcard>\r\n</vcards>",
         })
        EXPECT_NE(xcard.find(piece), std::string::npos) << piece;
}

// The xCard is well-formed XML, and escaped values read back as they were.
TEST(ContactContent, XCardParsesAsXML) {
    ContactPerson escaped = needsEscaping();
    escaped.firstName = "A\x01nn";  // a control character XML cannot hold is left out
    // The element type is spelled out because a braced list mixing nullptr and a pointer gives the
    // loop no type to deduce.
    for (const ContactPerson* person : std::vector<const ContactPerson*>{nullptr, &escaped}) {
        std::string text = ContactContent::xCardRepresentation(person);
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_string(text.c_str());
        // Stops here on a parse error, since the lookups after it would only report empty nodes;
        // the message includes the whole text.
        ASSERT_TRUE(result) << result.description() << "\n" << text;
        EXPECT_STREQ(document.child("vcards").attribute("xmlns").value(), "urn:ietf:params:xml:ns:vcard-4.0");
        ASSERT_TRUE(document.child("vcards").child("vcard"));
    }
    // The strings read below belong to this document, so it has to outlive them. The vCard's
    // backslashes must not show up here: XML escaping is undone by the parser, and "Smith, Jr."
    // and "1;2 Elm" come back unchanged.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(ContactContent::xCardRepresentation(&escaped).c_str()));
    pugi::xml_node card = document.child("vcards").child("vcard");
    EXPECT_STREQ(card.child("n").child("surname").text().get(), "Smith, Jr.");
    EXPECT_STREQ(card.child("n").child("given").text().get(), "Ann");
    EXPECT_STREQ(card.child("org").child("text").text().get(), "R&D <Labs>; East");
    EXPECT_STREQ(card.child("adr").child("street").text().get(), "1;2 Elm");
}

// A template takes its value from the contact when there is one, and otherwise falls back to a
// fixed sample text. A person without the needed field is treated like no person: tag 4 for a
// contact without phones gives the same sample number as the null rows of tags 3 and 7.
TEST(QRTemplates, TemplateTexts) {
    ContactPerson john = johnDoe();
    ContactPerson phone = johnDoe();
    phone.phones = {{std::string(kABPhoneWorkLabel), "555 0100"}};
    ContactPerson full = fullContact();

    struct Case {
        int tag;
        const ContactPerson* person;
        // A std::string, unlike the other tables, because some rows are built at run time from the
        // xCard frame or the writer itself.
        std::string expected;
    };
    // With no person, tag 5 gives an empty string while 8 and 9 still give their bare card frames.
    // Tag 6 ignores the contact. Tags 0, 10 and -1 give an empty string even with a full contact.
    const Case cases[] = {
        {0, &full, ""},
        {1, nullptr, "https://www.example.com"},
        {1, &john, "https://www.example.com"},
        {1, &full, "https://acme.example"},
        {2, nullptr, "mailto:name@example.com"},
        {2, &full, "mailto:john@acme.example"},
        {3, nullptr, "smsto:pnonenumber:message"},
        {3, &phone, "smsto:555 0100:message"},
        {4, &phone, "tel:555 0100"},
        {4, &john, "tel:pnonenumber"},
        {5, nullptr, ""},
        {5, &john, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nFN:John  Doe\r\nEND:VCARD"},
        {6, &full, "https://www.youtube.com/watch?v=YourVideoId"},
        {7, nullptr, "mmsto:pnonenumber:message"},
        {7, &full, "mmsto:555 0100:message"},  // the first phone labelled work
        {8, nullptr, "MECARD:"},
        {8, &john, "MECARD:N:Doe,John;;"},
        {9, nullptr, std::string(kXCardStart) + kXCardEnd},
        {9, &full, ContactContent::xCardRepresentation(&full)},
        {10, &full, ""},
        {-1, &full, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QRTemplates::templateByType(c.tag, c.person), c.expected) << "tag " << c.tag;
    // The optional third argument is the vCard mode; leaving it out, as the table does, gives the
    // full card of mode 0.
    EXPECT_EQ(QRTemplates::templateByType(5, &john, 1), "Doe;John\r\nJohn  Doe");
}

TEST(QRTemplates, TheChosenTemplateIsKeptInTheSettings) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qr-template-settings";
    // Clears what an interrupted earlier run may have left; a stored template would break the
    // first expectation below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // The inner scope ends this object before a second one opens the same folder, so the value
        // read back has to come from what was stored there.
        Settings settings(folder);
        EXPECT_EQ(QRTemplates::defaultTemplate(settings), QRTemplateNone);
        QRTemplates::setDefaultTemplate(QRTemplateMECARD, settings);
    }
    Settings reread(folder);
    EXPECT_EQ(QRTemplates::defaultTemplate(reread), QRTemplateMECARD);
    // A stored number that matches no template reads as none, so a damaged or foreign settings
    // file cannot select something undefined.
    reread.setInteger(42, "QRCodeTemplate");
    EXPECT_EQ(QRTemplates::defaultTemplate(reread), QRTemplateNone);
    std::filesystem::remove_all(folder);
}

// A phone reads the same card the panel made: the full vCard in a QR Code
// (zint's module grid) decodes to the same text.
TEST(ContactContent, VCardInAQRCodeDecodesToTheSameText) {
    ContactPerson full = fullContact();
    // The literal is split because "e" is a hexadecimal digit: joined, it would be read as part of
    // the escape before it.
    full.lastName = "D\xC3\xB6" "e";  // UTF-8 travels as bytes
    for (const std::string& text : {ContactContent::vCardRepresentation(&full, 0),
                                    ContactContent::meCardRepresentation(&full)}) {
        std::optional<ModuleGrid> grid = MatrixGenerator::qrCode(text, QRErrorLevel::M);
        ASSERT_TRUE(grid);
        // Three pixels per module, and the four light modules of margin that the QR standard asks
        // for on each side. A grid of 21 modules would give (21 + 8) * 3 = 87 pixels.
        const int scale = 3, quiet = 4;
        const int width = (grid->columns + 2 * quiet) * scale, height = (grid->rows + 2 * quiet) * scale;
        // Starts all light, so the margin is already there and only dark modules need drawing.
        // Each becomes a 3 by 3 block; the module at row 0, column 0 starts at pixel 12, 12.
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 255);
        for (int row = 0; row < grid->rows; ++row)
            for (int column = 0; column < grid->columns; ++column)
                if (grid->isDark(row, column))
                    for (int y = 0; y < scale; ++y)
                        for (int x = 0; x < scale; ++x)
                            pixels[static_cast<std::size_t>((row + quiet) * scale + y) * width +
                                   (column + quiet) * scale + x] = 0;
        // Restricting the reader to QR Codes keeps another symbology from being tried on the
        // image.
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        // The view only points at the pixels, so the vector must stay alive and unchanged while
        // the reader runs.
        ZXing::Result result =
            ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
        ASSERT_TRUE(result.isValid());
        // Compares the raw bytes, not decoded text, so the reader's guess at a character set
        // cannot affect the result.
        EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), text);
    }
}

class PeopleListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests of this fixture running side by side do
        // not delete each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("people-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Six cards but five people: the last is a group and must not become a row. The others
        // cover a missing name, a missing last name, a lower-case first name and letters beyond
        // ASCII, with two categories for the group filter.
        ASSERT_TRUE(writeFileAtomically(
            folder / "people.vcf",
            "BEGIN:VCARD\r\nN:Doe;John\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nORG:Acme\r\nCATEGORIES:Clients\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nN:;Solo\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nN:Zoe;amy\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nN:\xC3\x96" "berg;\xC3\x89mile\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:\r\nEND:VCARD\r\n"));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// Reads the rows through the same call a table would use, so the result reflects the current sort,
// search and group.
std::vector<std::string> names(PeopleList& list) {
    std::vector<std::string> out;
    for (int row = 0; row < list.numberOfRows(); ++row) out.push_back(list.objectValue(row));
    return out;
}

TEST_F(PeopleListTest, SortsSearchesAndFiltersByGroup) {
    Contacts contacts(folder);
    PeopleList list(contacts);
    // "All" comes first, then each category once in order, although two cards share Friends.
    EXPECT_EQ(list.groupTitles(), (std::vector<std::string>{"All", "Clients", "Friends"}));
    // Plain byte order: upper case before lower case, UTF-8 after ASCII.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Acme", "John Doe", "Solo ", "amy Zoe", "\xC3\x89mile \xC3\x96" "berg"}));

    struct Case {
        const char* search;
        std::vector<std::string> expected;
    };
    // The search matches anywhere in the display name and ignores case, so "OE" finds both Doe and
    // Zoe. The trailing space in "solo " counts and matches the one in "Solo ". An empty search
    // brings all five rows back.
    const Case cases[] = {
        {"OE", {"John Doe", "amy Zoe"}},
        {"AMY", {"amy Zoe"}},
        {"\xC3\xA9mile", {"\xC3\x89mile \xC3\x96" "berg"}},  // case ignored beyond ASCII
        {"solo ", {"Solo "}},
        {"nobody", {}},
        {"", {"Acme", "John Doe", "Solo ", "amy Zoe", "\xC3\x89mile \xC3\x96" "berg"}},
    };
    for (const Case& c : cases) {
        list.setSearchText(c.search);
        EXPECT_EQ(names(list), c.expected) << c.search;
    }

    list.setSearchText("oe");
    // The search leaves John Doe in row 0 and amy Zoe in row 1. Row 2 is just past the end: its
    // value is empty and selecting it yields no person.
    list.selectRow(1);
    ASSERT_TRUE(list.abPerson());
    EXPECT_EQ(list.abPerson()->lastName, "Zoe");
    EXPECT_EQ(list.objectValue(1, true), "");
    EXPECT_EQ(list.objectValue(2), "");
    list.selectRow(2);
    EXPECT_FALSE(list.abPerson());
    list.setSearchText("");
    EXPECT_EQ(list.selectedRow(), -1);  // editing the search deselects

    list.setSelectedGroupTitle("Friends");
    // Selects a row first, so that the -1 below shows that the group change cleared it.
    list.selectRow(0);
    list.groupChanged();
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"John Doe", "amy Zoe"}));

    // An unknown group gives an empty list, not everyone, and so does having no group title at
    // all.
    list.setSelectedGroupTitle("No such group");
    list.groupChanged();
    EXPECT_EQ(list.numberOfRows(), 0);
    list.setSelectedGroupTitle(std::nullopt);  // no pop-up
    list.groupChanged();
    EXPECT_EQ(list.numberOfRows(), 0);
    EXPECT_EQ(list.objectValue(0), "");
}

TEST_F(PeopleListTest, TheListIsKeptUntilTheGroupChanges) {
    Contacts contacts(folder);
    PeopleList list(contacts);
    // This first count comes before the new file is written, so the second count of 5 shows that
    // the list does not look at the folder again by itself. Only groupChanged picks up Edgar Poe
    // and makes it 6, even though no other group was chosen.
    EXPECT_EQ(list.numberOfRows(), 5);
    ASSERT_TRUE(writeFileAtomically(folder / "more.vcf", "BEGIN:VCARD\r\nN:Poe;Edgar\r\nEND:VCARD\r\n"));
    EXPECT_EQ(list.numberOfRows(), 5);
    list.groupChanged();
    EXPECT_EQ(list.numberOfRows(), 6);
}

}  // namespace
