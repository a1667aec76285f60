#pragma once
// User settings ("user defaults"): named values that outlive the process.
//
// Two domains are searched in order: the user's values (set by the program and
// saved to disk) and the registration domain (defaults the program registers at
// start-up with registerDefaults; never saved). A key is present (hasKey) when
// either domain holds it.
//
// The typed getters convert the way the platform's user defaults do:
//   boolForKey     a boolean; a number: not zero; a text: true when, after
//                  blanks, a sign and leading zeros, it starts with 'Y', 'y',
//                  'T', 't' or a digit 1-9 ("YES", "true", "1"); else false
//   integerForKey  a number (reals truncated), a boolean as 0/1, or the leading
//                  decimal integer of a text ("42px" -> 42); else 0
//   floatForKey,   a number, a boolean as 0/1, or the leading decimal number of
//   doubleForKey   a text ("2.54cm" -> 2.54, always with '.' whatever the
//                  locale); else 0
//   stringForKey   a text, or the decimal form of a number; else ""
//   dataForKey, arrayForKey, dictionaryForKey: only values of that type
//   stringArrayForKey  an array whose elements are all texts; else empty
//   objectForKey   any value, nullopt when absent
// Absent keys give 0, false, "" or empty containers; use hasKey to tell.
//
// synchronize() writes the user's values, when they changed, to
// "<folder>/Settings.plist", replacing the file atomically: as an XML property
// list that can be read and mended by hand, or in the binary form when a value
// holds a character XML 1.0 cannot carry (PropertyList::readableFormat). The
// shared instance's folder is "$XDG_CONFIG_HOME/Stripwise"; XDG_CONFIG_HOME
// defaults to "<home>/.config", the home being $HOME or else the one the
// password database gives the user. Without a home there is no folder and
// nothing is written (a shared folder such as /tmp would let other users read
// the settings or plant links there). A file that cannot be read is set aside
// when it is read, under a name no earlier copy holds ("Settings.plist.unreadable",
// then "Settings.plist.unreadable-2", ...: SetAside.h), the log says why, and
// unreadableFile() keeps what happened for the window to tell the user. When
// it cannot be set aside, it is not overwritten either: each save tries again,
// and until it succeeds the values stay unsaved.
//
// All members may be called from any thread.

#include "platform/PropertyList.h"
#include "platform/SetAside.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Settings {
public:
    // Reads "<folder>/Settings.plist" when it exists.
    explicit Settings(std::filesystem::path folder);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The process-wide instance, created on first use.
    static Settings& standard();
    // Makes the process-wide instance one that reads and writes no file, when
    // called before its first use: for tools that must neither see nor change
    // the user's settings. False when the instance exists already.
    static bool keepStandardInMemory();
    // "$XDG_CONFIG_HOME/Stripwise", or "<home>/.config/Stripwise"; empty when
    // the user has no home.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& filePath() const { return file_; }

    bool hasKey(std::string_view key) const;
    std::optional<PropertyList> objectForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::string stringForKey(std::string_view key) const;
    PlistData dataForKey(std::string_view key) const;
    PlistArray arrayForKey(std::string_view key) const;
    std::vector<std::string> stringArrayForKey(std::string_view key) const;
    PlistDictionary dictionaryForKey(std::string_view key) const;

    // Setters change the user's values; a None value removes the key.
    void setObject(PropertyList value, std::string_view forKey);
    void setBool(bool value, std::string_view forKey);
    void setInteger(std::int64_t value, std::string_view forKey);
    void setFloat(float value, std::string_view forKey);
    void setDouble(double value, std::string_view forKey);
    void removeObjectForKey(std::string_view key);

    // Adds defaults to the registration domain (a later registration of a key
    // replaces the earlier one). User values still win.
    void registerDefaults(const PlistDictionary& defaults);
    // Both domains merged, the user's values over the registered ones.
    PlistDictionary dictionaryRepresentation() const;

    // Saves the user's values if they changed since the last save or load.
    // False (with lastError) when the file could not be written; the values stay
    // in memory and the next call tries again.
    bool synchronize();
    std::string lastError() const;

    // The file that could not be read when the settings were made, and where
    // it was kept; nothing when it was read or did not exist.
    std::optional<UnreadableFile> unreadableFile() const;

    // A save soon rather than now, for setters that run on every step of an
    // edit (a held slider, each selected object): with a scheduler installed
    // (the window's main loop) one save runs when the scheduler calls back,
    // however many requests came before it; without one, synchronize() runs at
    // once.
    void synchronizeSoon();
    // The scheduler is handed the save to run later; an empty one removes it.
    using Scheduler = std::function<void(std::function<void()>)>;
    void setSynchronizeScheduler(Scheduler scheduler);

private:
    const PropertyList* lookup(std::string_view key) const;
    struct InMemory {};
    explicit Settings(InMemory) : inMemory_(true) {}

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    PropertyList user_ = PropertyList::makeDictionary();
    PropertyList registered_ = PropertyList::makeDictionary();
    bool dirty_ = false;
    bool unreadableFile_ = false;  // still in the way: not yet set aside
    std::optional<UnreadableFile> unreadable_;
    bool inMemory_ = false;
    bool savePending_ = false;
    Scheduler scheduler_;
    std::string lastError_;
};
