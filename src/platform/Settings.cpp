/*
 * Answers reads from two dictionaries, the user's values before the registered defaults, and saves
 * the first of them to one file. The constructor loads that file or moves a damaged one out of the
 * way, setters change the user's dictionary and mark it dirty, and synchronize() writes it out
 * when dirty. One non-recursive mutex guards this state, so a method that has locked it must not
 * call another that locks it. Changing a value does not save it: a caller has to follow with
 * synchronize() or synchronizeSoon().
 */
#include "platform/Settings.h"

#include "platform/FileUtil.h"
#include "platform/StringValues.h"

#include "platform/Log.h"
#include "platform/SetAside.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFileName = "Settings.plist";

// The decimal form of a number, as a string value of it reads.
std::string numberText(const PropertyList& v) {
    if (v.isInteger()) return v.isUnsignedInteger() ? std::to_string(v.asUnsigned()) : std::to_string(v.asInteger());
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // with '.' in every locale: 2.54 gives "2.54", not a long run of digits.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.asReal());
    return std::string(buf, ec == std::errc() ? p : buf);
}

// $HOME, else the home the password database gives the user; empty when
// neither names an absolute folder.
std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
    // both are checked. The strings of the entry lie in buffer; the returned path copies the text
    // before buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

// An empty folder leaves file_ empty: nothing is read, and synchronize() reports an error once
// there is something to save. No lock is needed, as no other thread can know the object yet.
Settings::Settings(std::filesystem::path folder) : file_(folder.empty() ? std::filesystem::path() : folder / kFileName) {
    std::error_code ec;
    if (file_.empty()) return;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string error;
    // Settings are small; the bounds keep a damaged or hostile file harmless.
    PlistLimits limits;
    limits.maxInputBytes = 64u << 20;
    auto loaded = PropertyList::readFile(file_, &error, limits);
    // A list that parses but has, say, an array at its root is treated like an unreadable file,
    // since lookups by key need a dictionary. Loading leaves dirty_ false, so values just read are
    // not written back.
    if (loaded && loaded->isDictionary()) {
        user_ = std::move(*loaded);
        return;
    }
    // The defaults take over, and the file is kept for the user under a free
    // name at once, so that the window can say where it went.
    lastError_ = loaded ? "Settings file does not hold a dictionary" : error;
    UnreadableFile unreadable{file_, {}, lastError_};
    std::string asideError;
    if (auto aside = setFileAside(file_, &asideError)) {
        unreadable.keptAs = *aside;
        logText("The settings file '" + file_.string() + "' could not be read (" + lastError_ + "); it is kept as '" +
                aside->string() + "' and the settings start from their defaults");
    } else {
        // Tells synchronize() that the damaged file still holds the name and must be moved before
        // anything is written there.
        unreadableFile_ = true;
        logText("The settings file '" + file_.string() + "' could not be read (" + lastError_ +
                ") nor kept aside (" + asideError + "); the settings start from their defaults and are not saved over it");
    }
    unreadable_ = std::move(unreadable);
}

namespace {
std::atomic<bool> gStandardInMemory{false};
std::atomic<bool> gStandardMade{false};
}  // namespace

Settings& Settings::standard() {
    // Settings can be neither copied nor moved, so the lambda returns a temporary that is built
    // directly in the static. The language runs this initialiser once, even when several threads
    // arrive together.
    static Settings instance = [] {
        gStandardMade = true;
        return gStandardInMemory ? Settings(InMemory{}) : Settings(defaultFolder());
    }();
    return instance;
}

bool Settings::keepStandardInMemory() {
    if (gStandardMade) return false;
    gStandardInMemory = true;
    return true;
}

std::filesystem::path Settings::defaultFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // The XDG rules ignore a relative path.
    if (xdg && *xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::filesystem::path home = homeFolder();
        if (home.empty()) return {};
        base = home / ".config";
    }
    return base / "Stripwise";
}

// The caller must hold mutex_ and use the pointer only while holding it: it points into user_ or
// registered_, which a setter may change. That is why the getters return copies.
const PropertyList* Settings::lookup(std::string_view key) const {
    if (const PropertyList* v = user_.get(key)) return v;
    return registered_.get(key);
}

bool Settings::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return lookup(key) != nullptr;
}

std::optional<PropertyList> Settings::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const PropertyList* v = lookup(key)) return *v;
    return std::nullopt;
}

bool Settings::boolForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    if (!v) return false;
    if (v->isString()) return stringBoolValue(v->asString());
    return v->asBool(false);
}

std::int64_t Settings::integerForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    if (!v) return 0;
    if (v->isString()) return stringIntegerValue(v->asString());
    return v->asInteger(0);
}

double Settings::doubleForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    if (!v) return 0;
    if (v->isString()) return stringDoubleValue(v->asString());
    return v->asReal(0);
}

// Takes no lock itself, because doubleForKey does and a second lock on the same thread would hang.
float Settings::floatForKey(std::string_view key) const { return static_cast<float>(doubleForKey(key)); }

std::string Settings::stringForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    if (!v) return {};
    if (v->isString()) return v->asString();
    if (v->isNumber()) return numberText(*v);
    return {};
}

PlistData Settings::dataForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    return v ? v->asData() : PlistData();
}

PlistArray Settings::arrayForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    return v ? v->asArray() : PlistArray();
}

std::vector<std::string> Settings::stringArrayForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    std::vector<std::string> out;
    if (!v || !v->isArray()) return out;
    for (const PropertyList& item : v->asArray()) {
        // One element of another type discards the whole result: ["a", 1] gives an empty list, not
        // ["a"].
        if (!item.isString()) return {};
        out.push_back(item.asString());
    }
    return out;
}

PlistDictionary Settings::dictionaryForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const PropertyList* v = lookup(key);
    return v ? v->asDictionary() : PlistDictionary();
}

// The other setters all end here. Removing a key uncovers its registered default, if it has one,
// and marks the settings dirty only if the user's dictionary held the key.
void Settings::setObject(PropertyList value, std::string_view forKey) {
    std::lock_guard lock(mutex_);
    if (value.isNone()) {
        dirty_ |= user_.remove(forKey);
        return;
    }
    const PropertyList* old = user_.get(forKey);
    // An equal value causes no save. The comparison is with the user's own value only, so setting
    // a key to what its default happens to be still stores it, and a later change of the default
    // does not affect it.
    if (old && *old == value) return;
    user_.set(std::string(forKey), std::move(value));
    dirty_ = true;
}

void Settings::setBool(bool value, std::string_view forKey) { setObject(PropertyList(value), forKey); }
void Settings::setInteger(std::int64_t value, std::string_view forKey) { setObject(PropertyList(value), forKey); }
void Settings::setFloat(float value, std::string_view forKey) { setObject(PropertyList(value), forKey); }
void Settings::setDouble(double value, std::string_view forKey) { setObject(PropertyList(value), forKey); }
void Settings::removeObjectForKey(std::string_view key) { setObject(PropertyList(), key); }

void Settings::registerDefaults(const PlistDictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults)
        if (!value.isNone()) registered_.set(key, value);
}

// With defaults {a: 1, b: 2} and a user value {b: 3} the result is {a: 1, b: 3}.
PlistDictionary Settings::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    PlistDictionary merged = registered_.asDictionary();
    for (const auto& [key, value] : user_.asDictionary()) merged.set(key, value);
    return merged;
}

// The lock is held through the disk work, so the values cannot change between being written and
// dirty_ being cleared; other threads' getters wait meanwhile. Every failure returns with dirty_
// still set, which is what makes the next call try again.
bool Settings::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_ || inMemory_) return true;
    if (file_.empty()) {
        lastError_ = "No folder for the settings: the user has no home folder";
        return false;
    }
    std::string error;
    if (!ensureDirectory(file_.parent_path(), &error)) {
        lastError_ = error;
        return false;
    }
    if (unreadableFile_) {
        // Keep the file we could not read for the user rather than overwrite it;
        // when it cannot be kept aside, it is not overwritten either.
        std::string asideError;
        std::optional<std::filesystem::path> aside = setFileAside(file_, &asideError);
        std::error_code ec;
        // Setting aside also fails when the file has gone in the meantime; then nothing is in the
        // way and the save goes on. symlink_status looks at the name itself, so a dangling link
        // still counts as present.
        if (!aside && std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
            lastError_ = "The unreadable settings file '" + file_.string() + "' could not be kept aside (" +
                         asideError + "); the settings are not saved over it";
            logText(lastError_);
            return false;
        }
        if (aside && unreadable_) unreadable_->keptAs = *aside;
        // Cleared before the write: from here on the name is free, and a later call must not set
        // aside a file that this class has saved.
        unreadableFile_ = false;
    }
    // The text form, so that the file can be read and mended by hand, unless a
    // value holds what XML cannot carry.
    if (!user_.writeFile(file_, user_.readableFormat(), &error)) {
        lastError_ = error;
        return false;
    }
    dirty_ = false;
    lastError_.clear();
    return true;
}

// With a scheduler, five calls before it runs the callback lead to one save: the first sets
// savePending_ and the other four return early.
void Settings::synchronizeSoon() {
    Scheduler scheduler;
    {
        std::lock_guard lock(mutex_);
        if (scheduler_) {
            if (savePending_) return;
            savePending_ = true;
            scheduler = scheduler_;
        }
    }
    // The scheduler is called through a copy and outside the lock, since it may run the callback
    // at once, and both the callback and synchronize() lock mutex_.
    if (!scheduler) {
        synchronize();
        return;
    }
    // The callback holds a bare this, so the object must outlive any save still waiting in the
    // scheduler.
    scheduler([this] {
        {
            std::lock_guard lock(mutex_);
            // Reset before saving, so that a change arriving during the write can ask for another
            // save instead of being taken as covered by this one.
            savePending_ = false;
        }
        synchronize();
    });
}

void Settings::setSynchronizeScheduler(Scheduler scheduler) {
    std::lock_guard lock(mutex_);
    scheduler_ = std::move(scheduler);
}

std::string Settings::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::optional<UnreadableFile> Settings::unreadableFile() const {
    std::lock_guard lock(mutex_);
    return unreadable_;
}
