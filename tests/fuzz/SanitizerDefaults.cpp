// The address sanitizer's defaults for every fuzz target (ASAN_OPTIONS, read
// after them, still overrides each).
//
// The quarantine keeps freed memory unused so that a use after free reads
// poisoned bytes. Its default of 256 MB holds the frees of hundreds of inputs:
// every allocation then lands on memory untouched for a long while, and the
// page faults and cache misses of that fresh memory took more than half of
// the time of an input to the object factory and the workbook readers (both
// allocate many small objects: dictionaries, archived colours, zlib windows).
// 64 MB still holds the frees of dozens of whole inputs (one takes from about
// 100 KB to 1 MB), so a use after free within an input, or of what an earlier
// one left behind, is caught as before; beyond about 64 MB the cost stays.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
