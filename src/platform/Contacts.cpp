/*
 * Loads people from card files and added texts, and derives named groups from them. The getters
 * trigger the first load, and reload() then lists the folder, feeds each file and each added text
 * to readCards(), and finally calls resolveGroups(). Groups are rebuilt from scratch after each
 * batch of cards, since a group may name people who were read later. People are held by shared
 * pointer, so groups and callers refer to the same objects. The stamp of the last listing lets
 * reloadIfChanged() skip the reading when the folder looks the same.
 */
#include "platform/Contacts.h"

#include "platform/Bundle.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/VCardReader.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

// A year outside 1 to 9999 takes the form without a year, which keeps the full form at eight
// digits: 5 March 1980 gives "19800305", and with year 0 "--0305".
std::string ContactDate::text() const {
    char buffer[16];
    if (year > 0 && year <= 9999)
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    else
        std::snprintf(buffer, sizeof buffer, "--%02d%02d", month, day);
    return buffer;
}

std::string ContactPerson::valueForProperty(std::string_view property) const {
    // property name, member
    static constexpr std::pair<std::string_view, std::string ContactPerson::*> fields[] = {
        {kABTitleProperty, &ContactPerson::title},
        {kABFirstNameProperty, &ContactPerson::firstName},
        {kABLastNameProperty, &ContactPerson::lastName},
        {kABMiddleNameProperty, &ContactPerson::middleName},
        {kABNicknameProperty, &ContactPerson::nickname},
        {kABSuffixProperty, &ContactPerson::suffix},
        {kABOrganizationProperty, &ContactPerson::organization},
        {kABJobTitleProperty, &ContactPerson::jobTitle},
        {kABDepartmentProperty, &ContactPerson::department},
        {kABNoteProperty, &ContactPerson::note},
        {kABFirstNamePhoneticProperty, &ContactPerson::firstNamePhonetic},
        {kABLastNamePhoneticProperty, &ContactPerson::lastNamePhonetic},
        {kABMiddleNamePhoneticProperty, &ContactPerson::middleNamePhonetic},
    };
    // A linear search through pointers to members, so a new plain text property needs just one
    // more row. The birthday is handled apart because it is not a string.
    for (const auto& [name, member] : fields)
        if (name == property) return this->*member;
    if (property == kABBirthdayProperty) return birthday ? birthday->text() : std::string();
    return {};
}

namespace {
template <class Value>
const Value* firstLabelled(const std::vector<LabelledValue<Value>>& entries, std::string_view label) {
    // The result points into the person's own vector and is valid only while that person lives.
    for (const auto& entry : entries)
        if (entry.label == label) return &entry.value;
    return nullptr;
}
}  // namespace

const ContactAddress* ContactPerson::firstAddress(std::string_view label) const { return firstLabelled(addresses, label); }
const std::string* ContactPerson::firstPhone(std::string_view label) const { return firstLabelled(phones, label); }
const std::string* ContactPerson::firstEmail(std::string_view label) const { return firstLabelled(emails, label); }
const std::string* ContactPerson::firstURL(std::string_view label) const { return firstLabelled(urls, label); }

Contacts::Contacts(std::filesystem::path folder) : _folder(std::move(folder)) {}

Contacts& Contacts::shared() {
    // Built on the first call. The constructor only stores the path, so the folder is not touched
    // until something asks for its contents.
    static Contacts contacts(defaultFolder());
    return contacts;
}

std::filesystem::path Contacts::defaultFolder() { return userDataFolder() / "Stripwise" / "contacts"; }

bool Contacts::accessGranted() const {
    ensureLoaded();
    return _accessGranted;
}

const std::vector<ContactPersonRef>& Contacts::people() const {
    ensureLoaded();
    // This is the member itself, not a copy: a later reload() or addCards() changes the list under
    // whoever holds the reference.
    return _people;
}

const std::vector<ContactGroup>& Contacts::groups() const {
    ensureLoaded();
    return _groups;
}

const ContactGroup* Contacts::groupNamed(std::string_view name) const {
    // The pointer returned goes stale at the next reload() or addCards(), because resolveGroups()
    // clears the vector it points into.
    for (const ContactGroup& group : groups())
        if (group.name == name) return &group;
    return nullptr;
}

void Contacts::ensureLoaded() const {
    // Lets the const getters load lazily. A folder that could not be listed also counts as loaded,
    // so the getters do not try again; reload() and reloadIfChanged() do.
    if (!_loaded) const_cast<Contacts*>(this)->reload();
}

void Contacts::reload() {
    _loaded = true;
    _accessGranted = false;
    _people.clear();
    // Must be emptied together with the people, or each card with a UID would be taken for a
    // duplicate on the second reading and dropped.
    _uids.clear();
    _groupCards.clear();
    _groups.clear();

    // Taken before the files are read, so a file rewritten during the reading differs from its
    // stamp and is picked up by the next reloadIfChanged().
    _stamp = folderStamp();
    if (!_stamp.listed) {
        // Added cards do not depend on the folder, so they are still listed while access counts as
        // not granted.
        for (const std::string& text : _addedTexts) readCards(text);
        resolveGroups();
        return;
    }
    _accessGranted = true;
    std::vector<std::filesystem::path> files;
    for (const FileStamp& file : _stamp.files) files.push_back(file.path);
    // The files are sorted by path, so the same ones are kept each time. The stamp still lists
    // them all, so a change to a file past the limit also causes a reload.
    if (files.size() > maxFiles) {
        logMessage("Contacts: only the first %zu of %zu card files are read", maxFiles, files.size());
        files.resize(maxFiles);
    }
    for (const std::filesystem::path& path : files) {
        std::string reason;
        std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, maxFileBytes, &reason);
        if (!bytes) {
            logMessage("Contacts: %s not read: %s", path.filename().c_str(), reason.c_str());
            continue;
        }
        readCards(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
    // Added texts come after the files, so on a shared UID the folder's card wins.
    for (const std::string& text : _addedTexts) readCards(text);
    resolveGroups();
}

Contacts::FolderStamp Contacts::folderStamp() const {
    FolderStamp stamp;
    std::error_code error;
    std::filesystem::directory_iterator it(_folder, error);
    // With listed still false, a missing folder differs from an empty one when stamps are
    // compared.
    if (error) return stamp;
    stamp.listed = true;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::filesystem::path& path = it->path();
        std::string extension = path.extension().string();
        // Compared in lower case, so "CARDS.VCF" counts too.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".vcf" && extension != ".vcard") continue;
        if (!it->is_regular_file(error)) continue;
        FileStamp file{path, it->file_size(error), it->last_write_time(error)};
        // A file whose details cannot be read stays in the list, so reload() still tries to open
        // it.
        if (error) file = {path, 0, {}};
        stamp.files.push_back(std::move(file));
    }
    // Directory order is unspecified; without sorting, two listings of the same files could
    // compare unequal.
    std::sort(stamp.files.begin(), stamp.files.end(),
              [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
    return stamp;
}

bool Contacts::reloadIfChanged() {
    if (_loaded && folderStamp() == _stamp) return false;
    reload();
    return true;
}

void Contacts::addCards(std::string_view text) {
    // Has to come before the text is stored: otherwise a first load would read the stored text,
    // and the call below would list its cards without a UID twice.
    ensureLoaded();
    _addedTexts.emplace_back(text);
    readCards(text);
    resolveGroups();
}

void Contacts::readCards(std::string_view text) {
    VCardContents contents = VCardReader::read(text);
    for (ContactPerson& person : contents.people) {
        // Cards without a UID cannot be recognised as duplicates and are all kept. Stopping at the
        // limit still lets the group cards below be collected.
        if (_people.size() >= maxPeople) break;
        // The same card exported twice (one file per person and one for all) is listed once.
        if (!person.uid.empty() && !_uids.insert(person.uid).second) continue;
        _people.push_back(std::make_shared<const ContactPerson>(std::move(person)));
    }
    for (VCardGroupCard& group : contents.groups) _groupCards.push_back({std::move(group.name), std::move(group.memberUids)});
}

void Contacts::resolveGroups() {
    _groups.clear();
    // The map's values index both _groups and memberSets, which grow in step; sorting must
    // therefore wait until the end.
    std::map<std::string, std::size_t, std::less<>> indexByName;
    std::vector<std::set<const ContactPerson*>> memberSets;
    auto addMember = [&](const std::string& name, const ContactPersonRef& person) {
        auto [found, added] = indexByName.emplace(name, _groups.size());
        if (added) {
            _groups.push_back({name, {}});
            memberSets.emplace_back();
        }
        // The set admits each person once per group, even if a category is repeated or a group
        // card names the same person again.
        if (memberSets[found->second].insert(person.get()).second) _groups[found->second].members.push_back(person);
    };
    for (const ContactPersonRef& person : _people)
        for (const std::string& category : person->categories) addMember(category, person);

    // Members name people by UID, with or without the "urn:uuid:" form.
    std::map<std::string, ContactPersonRef, std::less<>> byUid;
    if (!_groupCards.empty())
        for (const ContactPersonRef& person : _people) {
            // A UID "urn:uuid:ab12" is filed as "ab12". When two people end up with the same key,
            // emplace keeps the first. The lookup below uses member UIDs as they stand, so they
            // must already be in the bare form.
            std::string_view own = person->uid;
            if (own.size() > 9 && (own.substr(0, 9) == "urn:uuid:" || own.substr(0, 9) == "URN:UUID:"))
                own.remove_prefix(9);
            if (!own.empty()) byUid.emplace(std::string(own), person);
        }
    for (const GroupCard& card : _groupCards) {
        // The group is created before its members are looked up, so a group card whose UIDs match
        // nobody still gives an empty group.
        if (!indexByName.count(card.name)) {
            indexByName.emplace(card.name, _groups.size());
            _groups.push_back({card.name, {}});
            memberSets.emplace_back();
        }
        for (const std::string& uid : card.memberUids)
            if (auto found = byUid.find(uid); found != byUid.end()) addMember(card.name, found->second);
    }
    sortGroups();
}

void Contacts::sortGroups() {
    // The comparison is by character code, so "Zoo" sorts before "apple".
    std::stable_sort(_groups.begin(), _groups.end(),
                     [](const ContactGroup& a, const ContactGroup& b) { return a.name < b.name; });
}
