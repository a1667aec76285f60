#pragma once
// The localised-text service: chooses the interface language, loads its string
// table and answers look-ups by the English text.
//
// The tables are the property lists "strings.plist" in the language folders of
// the resources ("en.lproj", "de.lproj", "es.lproj", "ru.lproj",
// "zh-Hans.lproj"): a dictionary from the English text to its translation.
//
// The service has no instances; its state is the loaded table and the loaded
// language folder, both process-wide. The first use of any operation applies
// the system locale's language. Every change of language posts
// "RefreshLanguageNotification" on the default NotificationCenter (object:
// Language::sender()), and the registered controls re-title themselves before
// setLanguage returns. Main thread only.

#include "platform/PropertyList.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* RefreshLanguageNotification = "RefreshLanguageNotification";

class Language {
public:
    Language() = delete;

    // Applies a language: its folder, else the English one; when neither
    // exists nothing changes and nothing is posted. A missing or unreadable
    // "strings.plist" leaves no table loaded (look-ups then answer their keys).
    static void setLanguage(const std::string& code);
    // "zh-Hans" for "zh"; every other code names its own folder.
    static std::string folderForLanguageCode(const std::string& code);

    // nullopt for a null or empty key and for a key that is not a string; the
    // key itself when no table is loaded; else the text stored under the key,
    // nullopt when the table lacks it (or holds no text there).
    static std::optional<std::string> stringForKey(std::string_view key);
    static std::optional<std::string> stringForKey(const std::string& key) { return stringForKey(std::string_view(key)); }
    static std::optional<std::string> stringForKey(const char* key);
    static std::optional<std::string> stringForKey(const PropertyList& key);

    // The value stored under key, whatever its type; nullopt when absent or when
    // no table is loaded. No key check.
    static std::optional<PropertyList> arrayForKey(std::string_view key);

    // The loaded folder's name without its extension ("de", "zh-Hans"), "en" when none.
    static std::string language();
    static bool isEnglish() { return language() == english(); }

    static std::string english() { return "en"; }
    static std::string russian() { return "ru"; }
    static std::string german() { return "de"; }
    static std::string spanish() { return "es"; }
    static std::string chinese() { return "zh"; }
    // The system locale's language code ("de" for de_DE.UTF-8, "en" for C).
    static std::string native();

    // Drops the loaded table and folder (at termination).
    static void clean();

    // The object the notification is posted with.
    static const void* sender();
};

// Procedural shortcut of Language::stringForKey, with the same results.
inline std::optional<std::string> languageStringForKey(std::string_view key) { return Language::stringForKey(key); }
inline std::optional<std::string> languageStringForKey(const std::string& key) { return Language::stringForKey(key); }
inline std::optional<std::string> languageStringForKey(const char* key) { return Language::stringForKey(key); }
inline std::optional<std::string> languageStringForKey(const PropertyList& key) { return Language::stringForKey(key); }

// The translation of key, or key itself when there is none: what a title set in
// code shows.
std::string localizedText(std::string_view key);
