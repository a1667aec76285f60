#pragma once
// The numbering and data-file settings of one drawing object: a counter
// (prefix, start text, suffix, increment, repeat count), or the records of a
// text data file, with the flag that turns merging on. Every field has a
// getter and a setter; texts and lists are stored as copies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Sequence {
public:
    Sequence() = default;

    bool isPresent() const { return _isPresent; }
    void setIsPresent(bool on) { _isPresent = on; }
    const std::string& prefix() const { return _prefix; }
    void setPrefix(std::string_view text) { _prefix = text; }
    const std::string& counter() const { return _counter; }
    void setCounter(std::string_view text) { _counter = text; }
    const std::string& postamble() const { return _postamble; }
    void setPostamble(std::string_view text) { _postamble = text; }
    const std::string& increment() const { return _increment; }
    void setIncrement(std::string_view text) { _increment = text; }
    std::int64_t repeat() const { return _repeat; }
    void setRepeat(std::int64_t count) { _repeat = count; }
    bool textOnly() const { return _textOnly; }
    void setTextOnly(bool on) { _textOnly = on; }
    bool isFile() const { return _isFile; }
    void setIsFile(bool on) { _isFile = on; }
    const std::string& path() const { return _path; }
    // A new path may be readable where the old one was not.
    void setPath(std::string_view path) {
        _path = path;
        _dataFileFailed = _dataFileNotText = false;
    }
    // The records of the data file as last loaded (shared with the records
    // cache and other objects merging the same file).
    const std::vector<std::string>& sdata() const { return _sdata.items(); }
    void setSdata(std::vector<std::string> records) {
        _sdata.records = std::make_shared<const std::vector<std::string>>(std::move(records));
    }
    void setSharedSdata(std::shared_ptr<const std::vector<std::string>> records) { _sdata.records = std::move(records); }
    std::int64_t repeatFile() const { return _repeatFile; }
    void setRepeatFile(std::int64_t count) { _repeatFile = count; }

    // Set when the data file could not be read the last time it was loaded.
    bool dataFileFailed() const { return _dataFileFailed; }
    // Set with it when the file was read but is no text the reader takes
    // (the user is asked to save it as UTF-8).
    bool dataFileNotText() const { return _dataFileNotText; }
    void setDataFileFailed(bool failed, bool notText = false) {
        _dataFileFailed = failed;
        _dataFileNotText = failed && notText;
    }

    // The counter value of record n (prefix, filled number, postamble), or
    // nothing when the counter text is empty. The sum saturates at the limits of
    // a signed 64-bit integer.
    std::optional<std::string> counterValue(std::int64_t n) const;

    // Decimal reading as the counter fields need it: leading white space, an
    // optional sign, then digits up to the first other character; no digits
    // give 0; a value beyond the range gives the range's limit.
    static std::int64_t readInt64(std::string_view text);
    static std::int32_t readInt32(std::string_view text);

    // A copy carries every field, textOnly included.
    friend bool operator==(const Sequence&, const Sequence&) = default;

private:
    bool _isPresent = false;
    std::string _prefix = "counter";
    std::string _counter = "1";
    std::string _postamble;
    std::string _increment = "1";
    std::int64_t _repeat = 1;
    bool _textOnly = false;
    bool _isFile = false;
    std::string _path;
    // Records compare by what they hold.
    struct Records {
        std::shared_ptr<const std::vector<std::string>> records;
        const std::vector<std::string>& items() const {
            static const std::vector<std::string> kNone;
            return records ? *records : kNone;
        }
        friend bool operator==(const Records& a, const Records& b) {
            return a.records == b.records || a.items() == b.items();
        }
    } _sdata;
    std::int64_t _repeatFile = 1;
    bool _dataFileFailed = false;
    bool _dataFileNotText = false;
};
