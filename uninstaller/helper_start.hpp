#pragma once
// Starts the deletion helper from its written, locked and checked file. The
// lock guards the file, not the way to it: the system looks the path up
// again to start it, and a folder renamed or a link re-pointed on that way
// would start another program with this one's rights. So the helper is
// created suspended, and runs only once the file its image came from is the
// checked file.

#include "uninstaller/helper_file.hpp"
#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <string>

// Starts the program of `file` with its quoted path and `mapping_name` as
// its command line, in the file's folder, passing on `inherited` (an
// inheritable handle) and no other handle. The helper's process, or an empty
// holder when it cannot be started or its image is not the checked file (or
// cannot be told to be): that process is ended and waited for, and the file
// is discarded, before this returns.
wk::unique_handle start_helper(helper_file& file, const std::wstring& mapping_name, HANDLE inherited);
