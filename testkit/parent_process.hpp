#pragma once
// The process that started the running one, as the system's process list
// records it: a stand-in started by the program under test reports on it.

#include "wk/core/unique_handle.hpp"

#include <windows.h>
#include <tlhelp32.h>

namespace wk_test {

// The id of the process that started this one; 0 when the list does not
// name it.
inline DWORD parent_process_id() {
    const wk::unique_handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            return entry.th32ParentProcessID;
        }
    }
    return 0;
}

}  // namespace wk_test
