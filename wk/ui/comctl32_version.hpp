#pragma once
// The version of the common-controls library this process uses.

#include <cstdint>

namespace wk {

// Major version in the high 16 bits, minor in the low 16 (6.0 is 0x60000),
// or 0 when no version could be obtained. Never throws. A library loaded for
// the question is released again; one loaded before stays loaded.
std::uint32_t comctl32_version() noexcept;

}  // namespace wk
