// libFuzzer target for opening documents: random bytes (and property lists)
// opened as a document file; no crash, no hang, a refused file changes
// nothing, an opened one leaves the canvas whole and saves and opens again.

#include "DocumentInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    document_fuzz::feed(data, size);
    return 0;
}
