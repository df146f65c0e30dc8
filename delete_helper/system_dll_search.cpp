// Restricts the search for DLLs that the process loads at run time to the
// system folder. The deletion helper runs from the temporary folder, and the
// uninstaller may be started from a download folder: another party can put
// files beside either, and a DLL loaded by a bare name would be taken from
// the program's folder (or the current folder) before the system's. Both
// programs link this object; the restriction is their first initialiser.
//
// SetDefaultDllDirectories is imported from kernel32 directly: Windows 7
// has it with update KB2533623, and without that update the programs do not
// start at all rather than run unrestricted.

#include <windows.h>

#include <cstdlib>

namespace {

struct system_dll_search {
    system_dll_search() {
        // The flag is a fixed one that the call knows, so it cannot fail
        // here; if it ever did, the program stops rather than run with the
        // unrestricted search.
        if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            std::abort();
        }
    }
};

// 101 is the earliest priority open to a program's own code: the
// restriction precedes the wk start-up, every global of default priority
// (the helper's start-up check among them) and the C++ runtime's own
// globals, which have default priority too. Only the runtime's start-up and
// the compiler's frame registration (priority 0) come first, and neither
// searches for a DLL.
[[maybe_unused]] __attribute__((init_priority(101))) const system_dll_search restricted;

}  // namespace
