#pragma once
// Wide text that a system call allocated for its caller, freed with that
// call's own deallocator.

#include "wk/core/unique_resource.hpp"

#include <windows.h>
#include <objbase.h>

namespace wk {

// Text from FormatMessageW with FORMAT_MESSAGE_ALLOCATE_BUFFER.
using local_text = unique_resource<wchar_t*, &LocalFree>;
// Text from the shell's COM task allocator, such as SHGetKnownFolderPath's.
using co_task_text = unique_resource<wchar_t*, &CoTaskMemFree>;

}  // namespace wk
