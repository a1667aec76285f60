#pragma once
// The last few values an object archived or read, each beside its archived
// bytes, for the caches of the values every object of a document writes and
// reads (colours, texts). The oldest entry is replaced first; a look-up
// compares at most Count entries. A cache is used on one thread only.

#include "platform/PropertyList.h"

#include <cstddef>
#include <utility>
#include <vector>

template <class Value, std::size_t Count>
class RecentArchives {
public:
    struct Entry {
        Value value;
        PlistData bytes;
    };

    // An entry `matches` accepts, or nullptr. Entries are searched in the order
    // they are stored, not by age.
    template <class Matches>
    const Entry* find(Matches matches) const {
        for (const Entry& e : _entries)
            if (matches(e)) return &e;
        return nullptr;
    }

    void keep(Value value, PlistData bytes) {
        if (_entries.size() < Count) {
            _entries.push_back({std::move(value), std::move(bytes)});
            return;
        }
        _entries[_next] = {std::move(value), std::move(bytes)};
        _next = (_next + 1) % Count;
    }

private:
    std::vector<Entry> _entries;
    std::size_t _next = 0;
};
