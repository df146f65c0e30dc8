#pragma once
// The uninstaller's own windows as a driver finds them from outside: its
// main dialog by the controls that only it has.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"

#include <windows.h>

namespace wk_test {

// The main dialog: the status line and the keep-private check box.
inline bool is_uninstaller_main_dialog(HWND dialog) {
    return GetDlgItem(dialog, IDC_STATUS) != nullptr && GetDlgItem(dialog, IDC_KEEP_PRIVATE) != nullptr;
}

// The process's main dialog once it is visible; null when it did not appear
// in time.
inline HWND wait_for_main_dialog(DWORD process_id, DWORD milliseconds = 10000) {
    return wait_for_dialog(process_id, is_uninstaller_main_dialog, milliseconds);
}

}  // namespace wk_test
