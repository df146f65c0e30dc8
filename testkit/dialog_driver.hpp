#pragma once
// Driving the dialogs of another process, as a user would: finding its
// visible dialog windows, reading their controls, pressing buttons and keys.
// Every wait is bounded.

#include "testkit/message_box_watch.hpp"
#include "testkit/wait.hpp"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wk_test {

namespace details {

struct dialog_search {
    DWORD process_id;
    std::vector<HWND> found;
};

inline BOOL CALLBACK collect_dialogs(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<dialog_search*>(context);
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    wchar_t class_name[16] = {};
    GetClassNameW(window, class_name, 16);
    if (process_id == search->process_id && std::wstring(class_name) == L"#32770" && IsWindowVisible(window)) {
        search->found.push_back(window);
    }
    return TRUE;
}

}  // namespace details

// The visible top-level dialog windows of the process.
inline std::vector<HWND> process_dialogs(DWORD process_id) {
    details::dialog_search search{process_id, {}};
    EnumWindows(details::collect_dialogs, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first visible dialog of the process that the test accepts; null when
// none appeared in time.
inline HWND wait_for_dialog(DWORD process_id, const std::function<bool(HWND)>& accept, DWORD milliseconds = 10000) {
    HWND result = nullptr;
    wait_until(
        [&] {
            for (HWND dialog : process_dialogs(process_id)) {
                if (accept(dialog)) {
                    result = dialog;
                    return true;
                }
            }
            return false;
        },
        milliseconds);
    return result;
}

inline std::wstring window_text(HWND window) {
    return details::window_text(window);
}

inline std::wstring item_text(HWND dialog, int id) {
    return window_text(GetDlgItem(dialog, id));
}

// Whether the dialog is a message box: its text sits in the control 0xFFFF.
inline bool is_message_box(HWND dialog) {
    return GetDlgItem(dialog, box_text_control) != nullptr;
}

// A visible dialog of the process that is a message box.
inline HWND wait_for_message_box(DWORD process_id, DWORD milliseconds = 10000) {
    return wait_for_dialog(process_id, is_message_box, milliseconds);
}

// The window that has the keyboard focus in the thread of `window`.
inline HWND focused_window(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// The window of the dialog that has the keyboard focus, once the focus has
// settled inside the dialog: it moves there asynchronously when the dialog
// is shown or a box above it closes. When it has not within ten seconds,
// whatever window has it then.
inline HWND settled_focus(HWND dialog) {
    HWND focus = nullptr;
    wait_until([&] {
        focus = focused_window(dialog);
        return focus == dialog || IsChild(dialog, focus);
    });
    return focus;
}

// Presses a button of the dialog as its click would.
inline void press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Types a key into the control of the dialog that has the keyboard focus,
// where the dialog manager sees it as the user's key; waits first until the
// focus has settled inside the dialog.
inline void press_key(HWND dialog, UINT key) {
    HWND target = settled_focus(dialog);
    if (target != dialog && !IsChild(dialog, target)) {
        target = dialog;
    }
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

inline bool wait_until_gone(HWND window, DWORD milliseconds = 10000) {
    return wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }, milliseconds);
}

}  // namespace wk_test
