#pragma once
// The holders of the system's handles: kernel objects, registry keys, loaded
// modules, icons and the local memory that some calls allocate for their
// answer, each closed by its own call.

#include "wk/core/unique_resource.hpp"

#include <windows.h>

namespace wk {

// Kernel-object calls answer "no object" with null or INVALID_HANDLE_VALUE;
// both make an empty holder.
inline bool names_kernel_object(HANDLE handle) noexcept {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

using unique_handle = unique_resource<HANDLE, &CloseHandle, &names_kernel_object>;
using unique_key = unique_resource<HKEY, &RegCloseKey>;
using unique_module = unique_resource<HMODULE, &FreeLibrary>;
using unique_icon = unique_resource<HICON, &DestroyIcon>;
// Memory that a call allocated with LocalAlloc for its caller to free, such
// as a security descriptor built from its text form.
using unique_local = unique_resource<HLOCAL, &LocalFree>;

}  // namespace wk
