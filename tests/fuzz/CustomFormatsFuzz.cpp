// libFuzzer target for the custom-format file. Whatever the input, reading ends
// with formats or a reason; every format read is one a sheet can have: a label
// of some finite size, every length finite, 1 to 1000 labels across and down.
//
//   ninja -C build-fuzz CustomFormatsFuzz && build-fuzz/bin/CustomFormatsFuzz -max_total_time=120
// Seeding the corpus with a custom.plist the program wrote makes it reach deeper.

#include "labelstock/CustomDataSource.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto formats = CustomDataSource::formatsFromBytes(std::span<const std::uint8_t>(data, size), &error);
    if (!formats) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const TLabel& label : *formats) {
        if (!(label.getwidth() > 0) || !(label.getheight() > 0)) std::abort();
        for (float length : {label.getwidth(), label.getheight(), label.gettop_margin(), label.getleft_margin(),
                             label.getvert_distance(), label.gethor_distance(), label.getround_param()}) {
            if (!std::isfinite(length)) std::abort();
        }
        for (int count : {label.getnum_label(), label.getnum_downlabel()}) {
            if (count < 1 || count > 1000) std::abort();
        }
    }
    return 0;
}
