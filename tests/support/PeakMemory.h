#pragma once
// How much the process's resident memory rose at its peak while a piece of
// work ran: the kernel's high-water mark (VmHWM) is reset before the work and
// read after it. Readers of hostile files are checked with it: a refusal made
// before the allocation shows no rise.

#include <cstdint>
#include <functional>
#include <optional>

// The rise in bytes; nothing when the kernel cannot reset the mark.
std::optional<std::uint64_t> peakResidentGrowth(const std::function<void()>& work);
