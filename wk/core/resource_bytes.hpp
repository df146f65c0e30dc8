#pragma once
// The bytes of a resource that FindResource found, read in place.

#include <windows.h>

#include <cstddef>
#include <span>

namespace wk {

// The resource's bytes, valid while its module stays loaded; empty when there
// is no resource, or it cannot be loaded or locked, or it holds no bytes.
std::span<const std::byte> resource_bytes(HMODULE module, HRSRC resource);

}  // namespace wk
