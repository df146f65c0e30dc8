#include "wk/streams/resource_stream.hpp"

#include "wk/l10n/language.hpp"

#include <windows.h>

namespace wk {

imemstream open_resource_stream(const wchar_t* type, const wchar_t* name) noexcept {
    HMODULE module = resource_module();
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource) {
        const HMODULE program = GetModuleHandleW(nullptr);
        if (program == module)
            return {};
        resource = FindResourceW(program, name, type);
        if (!resource)
            return {};
        module = program;
    }
    const HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded)
        return {};
    const DWORD size = SizeofResource(module, resource);
    if (size == 0)
        return {};
    const void* bytes = LockResource(loaded);
    if (!bytes)
        return {};
    return imemstream(static_cast<const char*>(bytes), size, std::ios_base::in);
}

}  // namespace wk
