/*
 * Looks a resource up first in the resource module and then in the program file, and wraps its
 * bytes in a read-only stream without copying them; each failure gives an empty stream.
 */
#include "wk/streams/resource_stream.hpp"

#include "wk/core/resource_bytes.hpp"
#include "wk/l10n/language.hpp"

#include <windows.h>

namespace wk {

imemstream open_resource_stream(const wchar_t* type, const wchar_t* name) noexcept {
    HMODULE module = resource_module();
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource) {
        const HMODULE program = GetModuleHandleW(nullptr);
        // When the resource module is the program itself, a second lookup would only search the
        // same file again.
        if (program == module) {
            return {};
        }
        resource = FindResourceW(program, name, type);
        if (!resource) {
            return {};
        }
        module = program;
    }
    const std::span<const std::byte> bytes = resource_bytes(module, resource);
    if (bytes.empty()) {
        return {};
    }
    return imemstream(reinterpret_cast<const char*>(bytes.data()), bytes.size(), std::ios_base::in);
}

}  // namespace wk
