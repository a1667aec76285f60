#pragma once
// The address book: people with single-value fields and labelled multi-value
// fields (addresses, phones, e-mails, URLs), and named groups of people.
//
// The people come from vCard files (versions 2.1, 3.0 and 4.0, as address-book
// programs and phones export them) in the contacts folder,
// "$XDG_DATA_HOME/Stripwise/contacts" ("~/.local/share/Stripwise/contacts"):
// every "*.vcf" or "*.vcard" file directly in it, read in name order. A card
// that cannot be read is skipped; a file that is too large, and files or cards
// past the bounds below, are left out. Groups are the categories of the cards
// (CATEGORIES) and the group cards (KIND:group with MEMBER), joined by name.
//
// The folder is read on first use and again on reload() (or reloadIfChanged()).
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Names of the single-value properties (valueForProperty).
inline constexpr std::string_view kABTitleProperty = "title";  // name prefix, such as "Dr."
inline constexpr std::string_view kABFirstNameProperty = "firstName";
inline constexpr std::string_view kABLastNameProperty = "lastName";
inline constexpr std::string_view kABMiddleNameProperty = "middleName";
inline constexpr std::string_view kABNicknameProperty = "nickname";
inline constexpr std::string_view kABSuffixProperty = "suffix";
inline constexpr std::string_view kABOrganizationProperty = "organization";
inline constexpr std::string_view kABJobTitleProperty = "jobTitle";
inline constexpr std::string_view kABDepartmentProperty = "department";
inline constexpr std::string_view kABNoteProperty = "note";
inline constexpr std::string_view kABBirthdayProperty = "birthday";  // as text, see ContactDate::text
inline constexpr std::string_view kABFirstNamePhoneticProperty = "firstNamePhonetic";
inline constexpr std::string_view kABLastNamePhoneticProperty = "lastNamePhonetic";
inline constexpr std::string_view kABMiddleNamePhoneticProperty = "middleNamePhonetic";
inline constexpr std::string_view kABGroupNameProperty = "groupName";

// Labels of the multi-value entries. Entries whose card gives another label
// (an "itemN.X-ABLabel" of the card) keep that label's text.
inline constexpr std::string_view kABWorkLabel = "work";
inline constexpr std::string_view kABHomeLabel = "home";
inline constexpr std::string_view kABOtherLabel = "other";
inline constexpr std::string_view kABPhoneWorkLabel = kABWorkLabel;
inline constexpr std::string_view kABPhoneHomeLabel = kABHomeLabel;
inline constexpr std::string_view kABPhoneMobileLabel = "mobile";
inline constexpr std::string_view kABPhoneMainLabel = "main";
inline constexpr std::string_view kABPhonePagerLabel = "pager";
inline constexpr std::string_view kABPhoneWorkFAXLabel = "workfax";
inline constexpr std::string_view kABPhoneHomeFAXLabel = "homefax";
inline constexpr std::string_view kABPhoneOtherFAXLabel = "otherfax";
inline constexpr std::string_view kABEmailWorkLabel = kABWorkLabel;
inline constexpr std::string_view kABEmailHomeLabel = kABHomeLabel;
inline constexpr std::string_view kABHomePageLabel = "homepage";

// The parts of an address (kABAddressStreetKey and its siblings).
struct ContactAddress {
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
    std::string country;

    bool empty() const { return street.empty() && city.empty() && state.empty() && zip.empty() && country.empty(); }
};

// A calendar date; year 0 when the card gives only month and day.
struct ContactDate {
    int year = 0;
    int month = 1;  // 1-12
    int day = 1;    // 1-31

    // "YYYYMMDD", or "--MMDD" without a year (the ISO 8601 form vCard uses).
    std::string text() const;
};

template <class Value>
struct LabelledValue {
    std::string label;
    Value value;
};

struct ContactPerson {
    std::string uid;  // the card's UID, empty when it has none
    std::string title, firstName, lastName, middleName, nickname, suffix;
    std::string organization, jobTitle, department, note;
    std::string firstNamePhonetic, lastNamePhonetic, middleNamePhonetic;
    std::optional<ContactDate> birthday;
    std::vector<LabelledValue<ContactAddress>> addresses;
    std::vector<LabelledValue<std::string>> phones;
    std::vector<LabelledValue<std::string>> emails;
    std::vector<LabelledValue<std::string>> urls;
    std::vector<std::string> categories;  // names of the groups the card names

    // The single value of a property named above; empty for an absent value or
    // an unknown property.
    std::string valueForProperty(std::string_view property) const;

    // The first entry with the label; nullptr when there is none.
    const ContactAddress* firstAddress(std::string_view label) const;
    const std::string* firstPhone(std::string_view label) const;
    const std::string* firstEmail(std::string_view label) const;
    const std::string* firstURL(std::string_view label) const;
};

using ContactPersonRef = std::shared_ptr<const ContactPerson>;

struct ContactGroup {
    std::string name;  // kABGroupNameProperty; may be empty
    std::vector<ContactPersonRef> members;
};

class Contacts {
public:
    // Bounds of what is read from the folder.
    static constexpr std::size_t maxFileBytes = 32u << 20;  // a phone's export with photos
    static constexpr std::size_t maxFiles = 1000;
    static constexpr std::size_t maxPeople = 50000;

    explicit Contacts(std::filesystem::path folder);

    // The application's address book, on defaultFolder().
    static Contacts& shared();
    // "<XDG data folder>/Stripwise/contacts".
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return _folder; }

    // Reads the folder again; the people and groups handed out before stay valid.
    void reload();
    // Reads the folder again only when its card files changed since it was
    // last read (a file added, removed, rewritten or resized); true when it did.
    // Cheap enough for every activation of the window: one listing.
    bool reloadIfChanged();

    // True when the folder exists and could be listed.
    bool accessGranted() const;
    bool hasPeople() const { return !people().empty(); }

    // Every person, in the order of the files and of their cards.
    const std::vector<ContactPersonRef>& people() const;
    // The groups, sorted by name; a group is listed once however many cards name it.
    const std::vector<ContactGroup>& groups() const;
    // The first group with that name; nullptr when there is none.
    const ContactGroup* groupNamed(std::string_view name) const;

    // Adds the cards of a vCard text to those of the folder, now and after
    // every reload (for cards that come from elsewhere than the folder).
    void addCards(std::string_view text);

private:
    void ensureLoaded() const;
    void readCards(std::string_view text);
    void resolveGroups();
    void sortGroups();

    struct GroupCard {
        std::string name;
        std::vector<std::string> memberUids;
    };

    // The card files of the folder as listed: what reloadIfChanged compares.
    struct FileStamp {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    struct FolderStamp {
        bool listed = false;
        std::vector<FileStamp> files;  // sorted by path
        friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
    };
    FolderStamp folderStamp() const;

    std::filesystem::path _folder;
    FolderStamp _stamp;
    mutable bool _loaded = false;
    bool _accessGranted = false;
    std::vector<ContactPersonRef> _people;
    std::set<std::string> _uids;
    std::vector<GroupCard> _groupCards;
    std::vector<std::string> _addedTexts;
    std::vector<ContactGroup> _groups;
};
