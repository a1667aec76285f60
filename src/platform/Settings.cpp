#include "platform/Settings.h"

#include "platform/FileUtil.h"
#include "platform/StringValues.h"

#include <charconv>
#include <cstdlib>

namespace {

constexpr const char* kFileName = "Settings.plist";

// The decimal form of a number, as a string value of it reads.
std::string numberText(const PropertyList& v) {
    if (v.isInteger()) return v.isUnsignedInteger() ? std::to_string(v.asUnsigned()) : std::to_string(v.asInteger());
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.asReal());
    return std::string(buf, ec == std::errc() ? p : buf);
}

}  // namespace

Settings::Settings(std::filesystem::path folder) : file_(std::move(folder) / kFileName) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string error;
    // Settings are small; the bounds keep a damaged or hostile file harmless.
    PlistLimits limits;
    limits.maxInputBytes = 64u << 20;
    auto loaded = PropertyList::readFile(file_, &error, limits);
    if (loaded && loaded->isDictionary()) {
        user_ = std::move(*loaded);
    } else {
        lastError_ = loaded ? "Settings file does not hold a dictionary" : error;
        unreadableFile_ = true;
    }
}

Settings& Settings::standard() {
    static Settings instance(defaultFolder());
    return instance;
}

std::filesystem::path Settings::defaultFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // The XDG rules ignore a relative path.
    if (xdg && *xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "Stripwise";
}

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

void Settings::setObject(PropertyList value, std::string_view forKey) {
    std::lock_guard lock(mutex_);
    if (value.isNone()) {
        dirty_ |= user_.remove(forKey);
        return;
    }
    const PropertyList* old = user_.get(forKey);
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

PlistDictionary Settings::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    PlistDictionary merged = registered_.asDictionary();
    for (const auto& [key, value] : user_.asDictionary()) merged.set(key, value);
    return merged;
}

bool Settings::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_) return true;
    std::string error;
    if (!ensureDirectory(file_.parent_path(), &error)) {
        lastError_ = error;
        return false;
    }
    if (unreadableFile_) {
        // Keep the file we could not read for the user rather than overwrite it.
        std::error_code ec;
        std::filesystem::rename(file_, file_.string() + ".unreadable", ec);
        unreadableFile_ = false;
    }
    // The text form, so that the file can be read and mended by hand.
    if (!user_.writeFile(file_, PlistFormat::Xml, &error)) {
        lastError_ = error;
        return false;
    }
    dirty_ = false;
    lastError_.clear();
    return true;
}

std::string Settings::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}
