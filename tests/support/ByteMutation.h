#pragma once
// One to four random changes to a file's bytes (a bit flipped, a byte
// replaced, a byte taken out, the rest cut off): the corpus tests' stand-in
// for a fuzzer, seeded so every run tries the same inputs.

#include <cstddef>
#include <cstdint>
#include <random>

template <class Bytes>
void mutateBytes(Bytes& bytes, std::mt19937& rng) {
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes && !bytes.empty(); ++c) {
        const std::size_t at = rng() % bytes.size();
        switch (rng() % 4) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
            case 1: bytes[at] = static_cast<std::uint8_t>(rng()); break;
            case 2: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
            default: bytes.resize(at); break;
        }
    }
}
