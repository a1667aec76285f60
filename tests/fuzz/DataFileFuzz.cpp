// libFuzzer target for the merge text reader: the bytes of a numbering data
// file become records, or a refusal. Whatever the input:
//   - a refusal says why (no text, or too many lines), and records are
//     valid UTF-8 with no line end inside, no more than the line bound;
//   - bytes that hold no zero and are neither UTF-8 nor marked UTF-16 (text in
//     a one-byte code page such as Latin-1, or random bytes) are always
//     refused: UTF-16 without a mark is read only where its zeros show it;
//   - UTF-8 without a zero byte, a mark or a CR is split as it stands;
//   - the blocks of records (2-D codes) are made without failure.
//
//   ninja -C build-fuzz DataFileFuzz && build-fuzz/bin/DataFileFuzz -max_len=4096 corpus tests/fuzz/corpus/datafile

#include "objects/SequenceDataFile.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {
// GLib's check is as strict as the reader's (no overlong forms, no
// surrogates) but refuses zero bytes, which are valid UTF-8: they are looked
// at as spaces.
bool validUtf8(std::string_view text) {
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), '\0', ' ');
    return g_utf8_validate(copy.data(), static_cast<gssize>(copy.size()), nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const auto records = sequenceRecordsFromBytes(bytes, &reason);

    const bool utf8 = validUtf8(text);
    const bool zero = text.find('\0') != std::string_view::npos;
    const bool marked = size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE));
    if (!utf8 && !zero && !marked && records) std::abort();

    if (!records) {
        if (reason != kDataFileNotTextReason && reason.find("more than") == std::string::npos) std::abort();
        return 0;
    }
    if (records->empty() || records->size() > kSequenceDataFileMaxRecords) std::abort();
    for (const std::string& record : *records) {
        if (!validUtf8(record)) std::abort();
        if (record.find_first_of("\r\n") != std::string::npos) std::abort();
    }
    if (utf8 && !zero && text.find('\r') == std::string_view::npos && !text.starts_with("\xEF\xBB\xBF")) {
        std::string joined;
        for (const std::string& record : *records) joined += record + "\n";
        joined.pop_back();
        std::string_view expected = text;
        if (expected.ends_with('\n')) expected.remove_suffix(1);
        if (joined != expected) std::abort();
    }
    const auto blocks = recordsFromLines(*records, RecordRule::BlankLineBlocks);
    if (blocks.empty() || blocks.size() > records->size()) std::abort();
    return 0;
}
