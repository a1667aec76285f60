#include "PeakMemory.h"

#include <fstream>
#include <string>

namespace {

// A "Name:   123 kB" line of /proc/self/status, in bytes.
std::optional<std::uint64_t> statusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1)) * 1024;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> peakResidentGrowth(const std::function<void()>& work) {
    {
        // "5" resets the high-water mark to the present resident size.
        std::ofstream reset("/proc/self/clear_refs");
        if (!(reset << "5" << std::flush)) return std::nullopt;
    }
    const std::optional<std::uint64_t> before = statusField("VmRSS");
    work();
    const std::optional<std::uint64_t> peak = statusField("VmHWM");
    if (!before || !peak) return std::nullopt;
    return *peak > *before ? *peak - *before : 0;
}
