// libFuzzer target for pasting: random bytes (and property lists) offered as
// the clipboard's objects; no crash, no hang, the canvas stays whole.

#include "ClipboardInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clipboard_fuzz::feed(data, size);
    return 0;
}
