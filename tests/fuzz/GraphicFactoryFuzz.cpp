// libFuzzer target for the object factory: random document dictionaries (and
// property lists) become drawing objects and groups; no crash, no hang.

#include "GraphicFactoryInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    graphic_fuzz::feed(data, size);
    return 0;
}
