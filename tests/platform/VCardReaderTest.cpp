/*
 * Feeds vCard text to VCardReader::read and checks the people, groups and skipped-card count it
 * returns, then loads folders of card files through Contacts. The parsing tests compare single
 * fields with literal results, while random and truncated input goes through expectValidPeople,
 * which checks only encoding and size. Two tests build cards with values of many megabytes and
 * measure how far peak memory grows during the read. The folder tests write their files into a
 * temporary directory that the fixture empties before each test and removes afterwards.
 */
#include "platform/Bundle.h"
#include "platform/Contacts.h"
#include "platform/FileUtil.h"
#include "platform/VCardReader.h"
#include "support/PeakMemory.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace {

// A card as an address-book program exports it: folded lines, escapes,
// labelled items, structured values, a birthday and phonetic names.
const char* const kFullCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Doe;John;Q;Dr.;Jr.\r\n"
    "FN:Dr. John Q Doe Jr.\r\n"
    "NICKNAME:Johnny\r\n"
    "ORG:Acme\\, Inc.;Research;Labs\r\n"
    "TITLE:Chief Tester\r\n"
    "NOTE:First line\\nsecond line\\; with \\\\ back\r\n"
    " slash and a fold\r\n"
    "X-PHONETIC-FIRST-NAME:Jon\r\n"
    "X-PHONETIC-LAST-NAME:Doh\r\n"
    "TEL;type=WORK;type=VOICE;type=pref:555 0100\r\n"
    "TEL;TYPE=HOME,VOICE:555 0200\r\n"
    "TEL;type=CELL:555 0300\r\n"
    "TEL;type=WORK;type=FAX:555 0400\r\n"
    "item1.TEL:555 0500\r\n"
    "item1.X-ABLabel:_$!<HomeFAX>!$_\r\n"
    "item2.TEL:555 0600\r\n"
    "item2.X-ABLabel:Boat\r\n"
    "EMAIL;type=INTERNET;type=WORK:john@acme.example\r\n"
    "EMAIL;type=INTERNET;type=HOME:john@home.example\r\n"
    "ADR;type=WORK:;Suite 5;1 Main St;Springfield;IL;62701;USA\r\n"
    "ADR;TYPE=home:;;2 Elm\\, Rear;Paris;;75001;France\r\n"
    "URL;type=WORK:https://acme.example\r\n"
    "item3.URL:https://john.example\r\n"
    "item3.X-ABLabel:_$!<HomePage>!$_\r\n"
    "BDAY;value=date:1985-04-12\r\n"
    "CATEGORIES:Friends,Work\r\n"
    "UID:1234-abcd\r\n"
    "END:VCARD\r\n";

TEST(VCardReader, ReadsTheFieldsOfAFullCard) {
    VCardContents contents = VCardReader::read(kFullCard);
    ASSERT_EQ(contents.people.size(), 1u);
    EXPECT_EQ(contents.skippedCards, 0u);
    const ContactPerson& p = contents.people[0];
    EXPECT_EQ(p.lastName, "Doe");
    EXPECT_EQ(p.firstName, "John");
    EXPECT_EQ(p.middleName, "Q");
    EXPECT_EQ(p.title, "Dr.");
    EXPECT_EQ(p.suffix, "Jr.");
    EXPECT_EQ(p.nickname, "Johnny");
    EXPECT_EQ(p.organization, "Acme, Inc.");
    // The first ORG component is the organization and the later ones are joined with ", ", so
    // Research;Labs becomes one department text. The escaped comma in "Acme\, Inc." separates
    // nothing.
    EXPECT_EQ(p.department, "Research, Labs");
    EXPECT_EQ(p.jobTitle, "Chief Tester");
    // Unfolding removes the line break and the one space after it, so "back" and "slash" meet as
    // one word. The escapes for newline, semicolon and backslash are decoded as well.
    EXPECT_EQ(p.note, "First line\nsecond line; with \\ backslash and a fold");
    EXPECT_EQ(p.firstNamePhonetic, "Jon");
    EXPECT_EQ(p.lastNamePhonetic, "Doh");
    ASSERT_TRUE(p.birthday);
    // The text form leaves out the dashes of 1985-04-12, and the lookup by property gives the same
    // string.
    EXPECT_EQ(p.birthday->text(), "19850412");
    EXPECT_EQ(p.valueForProperty(kABBirthdayProperty), "19850412");
    EXPECT_EQ(p.uid, "1234-abcd");
    EXPECT_EQ(p.categories, (std::vector<std::string>{"Friends", "Work"}));

    struct Case {
        std::string_view label;
        const char* expected;
    };
    // VOICE and pref don't affect the label, but FAX beside WORK selects the work fax label. The
    // last two numbers have no type: their label comes from the X-ABLabel line with the same item
    // prefix, where the wrapped HomeFAX maps to a built-in label and "Boat" is kept as written.
    const Case phones[] = {{kABPhoneWorkLabel, "555 0100"},    {kABPhoneHomeLabel, "555 0200"},
                           {kABPhoneMobileLabel, "555 0300"},  {kABPhoneWorkFAXLabel, "555 0400"},
                           {kABPhoneHomeFAXLabel, "555 0500"}, {"Boat", "555 0600"}};
    for (const Case& c : phones) {
        const std::string* phone = p.firstPhone(c.label);
        // The lookup returns a pointer, so the test stops here rather than dereference null when a
        // label has no number.
        ASSERT_TRUE(phone) << c.label;
        EXPECT_EQ(*phone, c.expected) << c.label;
    }
    ASSERT_TRUE(p.firstEmail(kABEmailWorkLabel));
    EXPECT_EQ(*p.firstEmail(kABEmailWorkLabel), "john@acme.example");
    EXPECT_EQ(*p.firstEmail(kABEmailHomeLabel), "john@home.example");
    ASSERT_TRUE(p.firstURL(kABWorkLabel));
    EXPECT_EQ(*p.firstURL(kABWorkLabel), "https://acme.example");
    ASSERT_TRUE(p.firstURL(kABHomePageLabel));
    EXPECT_EQ(*p.firstURL(kABHomePageLabel), "https://john.example");

    const ContactAddress* work = p.firstAddress(kABWorkLabel);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->street, "Suite 5, 1 Main St");  // extended address joins the street
    EXPECT_EQ(work->city, "Springfield");
    EXPECT_EQ(work->state, "IL");
    EXPECT_EQ(work->zip, "62701");
    EXPECT_EQ(work->country, "USA");
    const ContactAddress* home = p.firstAddress(kABHomeLabel);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->street, "2 Elm, Rear");
    EXPECT_EQ(home->city, "Paris");
    // The empty component between Paris and 75001 keeps its place, so the postal code doesn't
    // slide into the state.
    EXPECT_EQ(home->state, "");
}

TEST(VCardReader, ReadsVersion21AndVersion40Forms) {
    // 2.1: bare types, quoted-printable with a soft line break, a Latin-1 charset,
    // LF line ends. 4.0: tel URIs, a card with a formatted name only, a group card.
    const std::string text =
        "BEGIN:VCARD\n"
        "VERSION:2.1\n"
        "N;CHARSET=ISO-8859-1:M\xFCller;J\xFCrgen\n"
        "TEL;WORK;VOICE:+49 30 1234\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe=0D=0Aaus =\n"
        "Berlin\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\n"
        " AAAQABAAD\n"
        "\n"
        "END:VCARD\n"
        "BEGIN:VCARD\r\n"
        "VERSION:4.0\r\n"
        "FN:Solo Name\r\n"
        "UID:urn:uuid:aaaa-1\r\n"
        "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+1-555-0700\r\n"
        "BDAY:--0229\r\n"
        "URL:https://solo.example\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:4.0\r\n"
        "KIND:group\r\n"
        "FN:Band\r\n"
        "MEMBER:urn:uuid:aaaa-1\r\n"
        "END:VCARD\r\n";
    VCardContents contents = VCardReader::read(text);
    // Three cards give two people because the KIND:group card goes to the groups. The folded PHOTO
    // data and the blank line after it must not end the first card early.
    ASSERT_EQ(contents.people.size(), 2u);
    const ContactPerson& old = contents.people[0];
    // The Latin-1 byte FC is converted to the two UTF-8 bytes C3 BC, as the card's CHARSET
    // parameter asks.
    EXPECT_EQ(old.lastName, "M\xC3\xBCller");
    EXPECT_EQ(old.firstName, "J\xC3\xBCrgen");
    // =0D=0A decodes to a real line break that stays in the note, while the = at the line's end is
    // a soft break that joins "aus " to "Berlin". The literal is split before the e because a hex
    // escape would take that letter as another digit.
    EXPECT_EQ(old.note, "Gr\xC3\xBC\xC3\x9F" "e\r\naus Berlin");
    ASSERT_TRUE(old.firstPhone(kABPhoneWorkLabel));
    EXPECT_EQ(*old.firstPhone(kABPhoneWorkLabel), "+49 30 1234");

    const ContactPerson& solo = contents.people[1];
    // Without an N line the formatted name goes whole into the first name; it isn't split at the
    // space.
    EXPECT_EQ(solo.firstName, "Solo Name");
    ASSERT_TRUE(solo.firstPhone(kABPhoneMobileLabel));
    // The tel: scheme is dropped from the value. The quoted list "cell,voice" counts as two types,
    // and cell gives the mobile label.
    EXPECT_EQ(*solo.firstPhone(kABPhoneMobileLabel), "+1-555-0700");
    ASSERT_TRUE(solo.birthday);
    // A birthday without a year is kept in its short form, and 29 February is accepted although no
    // year says whether it exists.
    EXPECT_EQ(solo.birthday->text(), "--0229");
    ASSERT_TRUE(solo.firstURL(kABHomePageLabel));  // a URL without a type is the home page

    ASSERT_EQ(contents.groups.size(), 1u);
    EXPECT_EQ(contents.groups[0].name, "Band");
    // The urn:uuid: prefix is removed from member references, leaving the bare UID.
    EXPECT_EQ(contents.groups[0].memberUids, (std::vector<std::string>{"aaaa-1"}));
}

TEST(VCardReader, SkipsBrokenCardsAndKeepsTheOthers) {
    const std::string text =
        "junk before the first card\r\n"
        "BEGIN:VCARD\r\nN:Cut;Off\r\n"  // never ends: the next BEGIN starts over
        "BEGIN:VCARD\r\nN:Good;One\r\nthis line has no colon\r\n;;;\r\nBDAY:1985-13-40\r\n"
        "FN:\xFF\xFE" "bad bytes\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nN:Trailing;Card\r\n";  // truncated file
    VCardContents contents = VCardReader::read(text);
    ASSERT_EQ(contents.people.size(), 1u);
    // One skipped card is Cut, replaced by the next BEGIN, and the other is Trailing, which has no
    // END. The junk line before the first card isn't counted.
    EXPECT_EQ(contents.skippedCards, 2u);
    // A line without a colon, a line of bare semicolons, an impossible date and a name with
    // invalid bytes cost only themselves; the card around them still gives its person.
    EXPECT_EQ(contents.people[0].lastName, "Good");
    EXPECT_FALSE(contents.people[0].birthday);  // month 13 is no date
}

TEST(VCardReader, SplitsComponentsOnlyAtUnescapedSeparators) {
    struct Case {
        const char* value;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a;b", {"a", "b"}},
        {"a\\;b;c", {"a;b", "c"}},
        {"a\\\\;b", {"a\\", "b"}},
        {";;", {"", "", ""}},
        {"end\\", {"end\\"}},
        {"x\\ny", {"x\ny"}},
    };
    // Escapes are read from left to right: in a\\;b the first backslash escapes the second, so the
    // semicolon still separates and the result is "a\" and "b". A lone backslash at the end is
    // kept.
    for (const Case& c : cases) EXPECT_EQ(VCardReader::splitComponents(c.value), c.expected) << c.value;
}

// Checks what must hold for any input, however damaged: five text fields are valid UTF-8 and no
// longer than maxValueBytes.
void expectValidPeople(const VCardContents& contents) {
    for (const ContactPerson& p : contents.people) {
        for (const std::string* text : {&p.firstName, &p.lastName, &p.note, &p.organization, &p.department}) {
            // With an explicit length, g_utf8_validate also rejects NUL bytes, so a zero byte
            // written into a card must not reach these fields.
            EXPECT_TRUE(g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr));
            EXPECT_LE(text->size(), VCardReader::maxValueBytes);
        }
    }
}

// Random bytes, cards cut at every length, and cards with random bytes
// overwritten: the reader never crashes and hands out valid UTF-8 only.
TEST(VCardReader, SurvivesRandomAndTruncatedCards) {
    // The fixed seed makes mt19937 give the same numbers on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261216);
    const std::string card = kFullCard;
    // Both ends are included: cut 0 reads an empty text and the last cut reads the whole card.
    for (std::size_t cut = 0; cut <= card.size(); ++cut) {
        VCardContents contents = VCardReader::read(std::string_view(card).substr(0, cut));
        expectValidPeople(contents);
        EXPECT_LE(contents.people.size(), 1u);
    }
    static const char alphabet[] = "BEGIN:VCARD\r\nEND;:,\\=^\" \t.item1TYPE\xC3\xFF";
    for (int round = 0; round < 400; ++round) {
        std::string mutated = card;
        int changes = 1 + static_cast<int>(random() % 20);
        for (int i = 0; i < changes; ++i) {
            std::size_t at = random() % mutated.size();
            // About half of the replacements come from vCard syntax characters, which hit the
            // parser's structure more often than plain random bytes. The - 1 leaves out the
            // array's closing NUL.
            mutated[at] = random() % 2 ? static_cast<char>(random() % 256) : alphabet[random() % (sizeof alphabet - 1)];
        }
        // Damage may remove the person or change any field, so only validity is checked here, not
        // the number of people.
        expectValidPeople(VCardReader::read(mutated));

        std::string noise(random() % 600, '\0');
        for (char& c : noise) c = alphabet[random() % (sizeof alphabet - 1)];
        expectValidPeople(VCardReader::read(noise));
    }
    // A very long value is cut at a character boundary.
    std::string longNote = "BEGIN:VCARD\r\nN:Long;Note\r\nNOTE:" + std::string(VCardReader::maxValueBytes, 'x') + "\xC3\xA9" +
                           "\r\nEND:VCARD\r\n";
    VCardContents contents = VCardReader::read(longNote);
    ASSERT_EQ(contents.people.size(), 1u);
    // The note is maxValueBytes letters plus a two-byte character, two bytes too long. The cut
    // drops that whole character and leaves exactly the limit.
    EXPECT_EQ(contents.people[0].note.size(), VCardReader::maxValueBytes);
}

// Gives each test an empty folder of its own, named after the test so that two tests don't share
// files.
class ContactsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("contacts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by a run that broke off would change the counts of people and groups, so the
        // folder is cleared before it is created.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
    // calling test is marked failed but runs on.
    void write(const char* name, std::string_view text) { ASSERT_TRUE(writeFileAtomically(folder / name, text)); }

    std::filesystem::path folder;
};

TEST(VCardReader, HugeValuesAreCutBeforeTheyAreSplit) {
    // A 31 MB line of semicolons once became millions of empty components
    // (more than a gigabyte); now the value is cut first and only the parts
    // used are split.
    const std::string semicolons(31u << 20, ';');
    std::string categories;
    // The names repeat after 100,000, so the last 60,000 entries are duplicates that the reader
    // must drop.
    for (int i = 0; i < 160000; ++i) categories += "c" + std::to_string(i % 100000) + ",";
    struct Case {
        const char* name;
        std::string card;
        std::function<void(const ContactPerson&)> check;
    } cases[] = {
        {"N", "BEGIN:VCARD\nN:Doe;Jane" + semicolons + "\nEND:VCARD\n",
         [](const ContactPerson& p) { EXPECT_EQ(p.firstName, "Jane"); }},
        {"ORG", "BEGIN:VCARD\nFN:x\nORG:Acme" + semicolons + "\nEND:VCARD\n",
         [](const ContactPerson& p) { EXPECT_EQ(p.organization, "Acme"); }},
        {"ADR", "BEGIN:VCARD\nFN:x\nADR:;;1 Main St" + semicolons + "\nEND:VCARD\n",
         [](const ContactPerson& p) { EXPECT_EQ(p.addresses.at(0).value.street, "1 Main St"); }},
        {"CATEGORIES", "BEGIN:VCARD\nFN:x\nCATEGORIES:" + categories + "\nEND:VCARD\n",
         [](const ContactPerson& p) {
             // Each once, in the order met, within the cut value.
             ASSERT_GT(p.categories.size(), 1000u);
             // Reading the whole list would give exactly 100,000 distinct names, so a smaller
             // number shows that the value was cut first.
             EXPECT_LT(p.categories.size(), 100000u);
             EXPECT_EQ(p.categories[0], "c0");
             EXPECT_EQ(p.categories[1], "c1");
             std::set<std::string> distinct(p.categories.begin(), p.categories.end());
             EXPECT_EQ(distinct.size(), p.categories.size());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VCardContents contents;
        // The card text is built before the measurement, so its own size isn't part of the growth.
        // The result is declared outside the lambda to be checked afterwards.
        const auto growth = peakResidentGrowth([&] { contents = VCardReader::read(c.card); });
        ASSERT_EQ(contents.people.size(), 1u);
        c.check(contents.people.front());
        // When no measurement is returned, the memory limit is skipped and the checks of the
        // content still count.
        if (growth) {
            EXPECT_LT(*growth, 160u << 20);
        }
    }
}

TEST(VCardReader, LongTypeListsAndSoftBreaksStayWithinTheLineBound) {
    // A 16 MB list of types once kept every value twice (800 MB); 31 MB of
    // soft breaks kept a view of every physical line (290 MB). Each is now
    // bounded by the content line and the values kept per parameter.
    std::string manyTypes;
    for (int i = 0; i < 8000000; ++i) manyTypes += "a,";
    std::string someTypes = "work,";
    // About 200 KB of types, far less than the case above: this line is kept, and the limit on
    // values per parameter takes effect instead.
    for (int i = 0; i < 100000; ++i) someTypes += "a,";
    std::string softBreaks;
    // Each repetition is a physical line that decodes to one A and continues on the next, so the
    // joined value is ten million A's and a B, of which the note keeps the first maxValueBytes.
    for (int i = 0; i < 10000000; ++i) softBreaks += "A=\r\n";
    const std::string next = "BEGIN:VCARD\nFN:Next\nEND:VCARD\n";
    struct Case {
        const char* name;
        std::string cards;
        std::function<void(const ContactPerson&)> check;
    } cases[] = {
        {"16 MB of types: the line is cut and its property dropped",
         "BEGIN:VCARD\nFN:x\nTEL;TYPE=" + manyTypes + "cell:555\nTEL;TYPE=cell:556\nEND:VCARD\n" + next,
         [](const ContactPerson& p) {
             // The number 555 goes with its overlong line, while the TEL line after it is read
             // normally, so 556 is the only phone.
             ASSERT_EQ(p.phones.size(), 1u);
             EXPECT_EQ(p.phones[0].value, "556");
         }},
        {"100,000 types: the first ones count",
         "BEGIN:VCARD\nFN:x\nTEL;TYPE=\"" + someTypes + "fax\":555\nEND:VCARD\n" + next,
         [](const ContactPerson& p) {
             // Had "fax" been read along with "work", the label would be the work fax one, as in
             // the full card.
             ASSERT_EQ(p.phones.size(), 1u);
             EXPECT_EQ(p.phones[0].label, kABWorkLabel);  // "fax" lies past the values read
         }},
        {"30 MB of quoted-printable soft breaks",
         "BEGIN:VCARD\nFN:x\nNOTE;ENCODING=QUOTED-PRINTABLE:" + softBreaks + "B\nEND:VCARD\n" + next,
         [](const ContactPerson& p) { EXPECT_EQ(p.note, std::string(VCardReader::maxValueBytes, 'A')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VCardContents contents;
        const auto growth = peakResidentGrowth([&] { contents = VCardReader::read(c.cards); });
        // The continuation lines were consumed as such: the next card reads.
        ASSERT_EQ(contents.people.size(), 2u);
        EXPECT_EQ(contents.people[1].firstName, "Next");
        c.check(contents.people.front());
        if (growth) {
            EXPECT_LT(*growth, 32u << 20);
        }
    }
}

TEST(VCardReader, TheCommittedFuzzSeedsRead) {
    int seeds = 0;
    // The macro must expand to a string literal, since it is joined to the path at compile time. A
    // missing directory makes the iterator throw, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(STRIPWISE_SOURCE_DIR "/tests/fuzz/corpus/vcard")) {
        auto bytes = readFileBytes(entry.path(), 1 << 20);
        ASSERT_TRUE(bytes);
        VCardContents contents = VCardReader::read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        // A seed may hold nothing but group cards, so either list is enough.
        EXPECT_FALSE(contents.people.empty() && contents.groups.empty()) << entry.path();
        EXPECT_EQ(contents.skippedCards, 0u) << entry.path();
        ++seeds;
    }
    // Without this count an empty directory would pass, as the loop would check nothing.
    EXPECT_GE(seeds, 3);
}

TEST_F(ContactsFolder, ReadsCardFilesAndJoinsGroupsByName) {
    write("a.vcf", kFullCard);
    write("b.VCF",
          "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Roe;Jane\r\nUID:urn:uuid:jane\r\nCATEGORIES:Work\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nUID:1234-abcd\r\nEND:VCARD\r\n"  // same card again
          "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:group\r\nFN:Climbers\r\n"
          "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:jane\r\nX-ADDRESSBOOKSERVER-MEMBER:urn:uuid:nobody\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Work\r\nMEMBER:urn:uuid:1234-abcd\r\nEND:VCARD\r\n");
    write("notes.txt", "BEGIN:VCARD\r\nN:Not;Read\r\nEND:VCARD\r\n");
    // A directory whose name ends like a card file must be passed over, not read.
    std::filesystem::create_directories(folder / "sub.vcf");

    Contacts contacts(folder);
    EXPECT_TRUE(contacts.accessGranted());
    // The upper-case extension of b.VCF is accepted and notes.txt is not. Of the three person
    // cards read, two share the UID 1234-abcd and become one person.
    ASSERT_EQ(contacts.people().size(), 2u);
    EXPECT_EQ(contacts.people()[0]->lastName, "Doe");
    EXPECT_EQ(contacts.people()[1]->lastName, "Roe");

    // Climbers comes from a group card, Friends from a category, and Work from both, joined under
    // one name. They are listed by name, not in the order read.
    ASSERT_EQ(contacts.groups().size(), 3u);
    EXPECT_EQ(contacts.groups()[0].name, "Climbers");
    EXPECT_EQ(contacts.groups()[1].name, "Friends");
    EXPECT_EQ(contacts.groups()[2].name, "Work");
    const ContactGroup* work = contacts.groupNamed("Work");
    ASSERT_TRUE(work);
    EXPECT_EQ(work->members.size(), 2u);  // John once, though named twice
    // The member "nobody" matches no person's UID and is left out, so only Jane remains.
    ASSERT_EQ(contacts.groupNamed("Climbers")->members.size(), 1u);
    EXPECT_EQ(contacts.groupNamed("Climbers")->members[0]->firstName, "Jane");

    // Reloading picks up new files; people handed out before stay valid.
    ContactPersonRef kept = contacts.people()[0];
    write("c.vcf", "BEGIN:VCARD\r\nN:Poe;Edgar\r\nEND:VCARD\r\n");
    contacts.reload();
    // The new card has no UID and still counts as a person of its own.
    EXPECT_EQ(contacts.people().size(), 3u);
    EXPECT_EQ(kept->lastName, "Doe");
}

TEST_F(ContactsFolder, AMissingFolderGrantsNoAccess) {
    // This path is never created, while the fixture's folder exists but is empty: access depends
    // on the folder being there, not on finding people in it.
    Contacts contacts(folder / "absent");
    EXPECT_FALSE(contacts.accessGranted());
    EXPECT_FALSE(contacts.hasPeople());
    EXPECT_TRUE(contacts.groups().empty());

    Contacts empty(folder);
    EXPECT_TRUE(empty.accessGranted());
    EXPECT_FALSE(empty.hasPeople());

    EXPECT_EQ(Contacts::defaultFolder(), userDataFolder() / "Stripwise" / "contacts");
}

}  // namespace
