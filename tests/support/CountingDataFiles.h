#pragma once
// A stand-in for the file system under the data-file records cache: it counts
// what the cache asks (the size and time of a file, its bytes) and can stand in
// for a file of any size without one on disk. Installed for the life of a
// CountingFiles.

#include "objects/SequenceDataFile.h"

class CountingAccess : public DataFileAccess {
public:
    std::optional<DataFileStamp> stamp(const std::string& path) override {
        ++stamps;
        if (fake) return fakeStamp;
        return DataFileAccess::stamp(path);
    }
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        ++reads;
        if (fake) return fakeBytes;
        return DataFileAccess::read(path);
    }
    int stamps = 0, reads = 0;
    bool fake = false;
    DataFileStamp fakeStamp;
    std::vector<std::uint8_t> fakeBytes;
};

struct CountingFiles {
    CountingAccess access;
    CountingFiles() { SequenceRecordsCache::shared().setAccess(&access); }
    ~CountingFiles() { SequenceRecordsCache::shared().setAccess(nullptr); }
};

