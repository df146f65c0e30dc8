#include "wk/core/resource_bytes.hpp"

namespace wk {

std::span<const std::byte> resource_bytes(HMODULE module, HRSRC resource) {
    if (resource == nullptr) {
        return {};
    }
    const HGLOBAL loaded = LoadResource(module, resource);
    if (loaded == nullptr) {
        return {};
    }
    const DWORD size = SizeofResource(module, resource);
    const void* data = LockResource(loaded);
    if (size == 0 || data == nullptr) {
        return {};
    }
    return {static_cast<const std::byte*>(data), size};
}

}  // namespace wk
