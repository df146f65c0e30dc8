#pragma once
// Uniformly distributed random numbers from one process-wide engine.

#include <cstdint>
#include <random>

namespace wk {

// A number in [min, max], both included; std::logic_error "invalid min and
// max arguments" when max < min. Draws are not synchronised: one thread at a
// time.
std::uint32_t random_int(std::uint32_t min, std::uint32_t max);

namespace details {

// The process-wide engine, seeded once from std::random_device on first use.
std::mt19937& random_engine();

// Lemire's multiply-and-reject draw from `engine`, a generator of 32-bit
// outputs; requires min <= max. Takes one output unless a draw is rejected.
template <class Engine>
std::uint32_t random_int(Engine& engine, std::uint32_t min, std::uint32_t max) {
    const std::uint32_t range = max - min;
    if (range == 0xFFFFFFFFu) {
        return min + static_cast<std::uint32_t>(engine());
    }
    // The high half of x * n is uniform in [0, n) once the low halves below
    // 2^32 mod n are rejected.
    const std::uint32_t n = range + 1;
    std::uint64_t m = std::uint64_t{static_cast<std::uint32_t>(engine())} * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = std::uint64_t{static_cast<std::uint32_t>(engine())} * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return min + static_cast<std::uint32_t>(m >> 32);
}

}  // namespace details
}  // namespace wk
