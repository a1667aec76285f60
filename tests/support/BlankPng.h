#pragma once
// Large PNG files of a few kilobytes, written by libpng itself: every row the
// same grey, packed at the highest compression. Readers of hostile files are
// fed pictures whose pixels would take hundreds of megabytes.

#include <cstdint>
#include <vector>

// A grey PNG of width x height samples of `bitDepth` bits (1 or 8), all 0.
std::vector<std::uint8_t> blankGreyPng(int width, int height, int bitDepth);
