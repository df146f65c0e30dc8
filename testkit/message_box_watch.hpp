#pragma once
// Finding a message box that a thread or another process shows, reading what
// it shows and pressing one of its buttons.

#include "testkit/wait.hpp"

#include <windows.h>

#include <string>
#include <thread>

namespace wk_test {

// What a message box showed.
struct seen_box {
    bool found = false;
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
    HWND owner = nullptr;
};

namespace details {

struct box_search {
    DWORD process_id;
    DWORD thread_id;  // 0: any thread of the process
    HWND box;
};

inline BOOL CALLBACK find_box(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<box_search*>(context);
    DWORD process_id = 0;
    const DWORD thread_id = GetWindowThreadProcessId(window, &process_id);
    if (process_id != search->process_id || (search->thread_id != 0 && thread_id != search->thread_id)) {
        return TRUE;
    }
    wchar_t class_name[16] = {};
    GetClassNameW(window, class_name, 16);
    if (std::wstring(class_name) == L"#32770" && IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

inline std::wstring window_text(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

}  // namespace details

// The control ids of a message box's text and icon.
inline constexpr int box_text_control = 0xFFFF;
inline constexpr int box_icon_control = 0x440;

// Waits up to ten seconds for a visible dialog window of the process (and
// thread, when not 0); null when none appeared.
inline HWND wait_for_box(DWORD process_id, DWORD thread_id = 0) {
    details::box_search search{process_id, thread_id, nullptr};
    wait_until([&] {
        EnumWindows(details::find_box, reinterpret_cast<LPARAM>(&search));
        return search.box != nullptr;
    });
    return search.box;
}

// Reads the box, then presses the button.
inline seen_box read_and_press(HWND box, int button) {
    seen_box seen;
    if (box == nullptr) {
        return seen;
    }
    seen.found = true;
    seen.caption = details::window_text(box);
    seen.text = details::window_text(GetDlgItem(box, box_text_control));
    seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(box, box_icon_control, STM_GETICON, 0, 0));
    seen.owner = GetWindow(box, GW_OWNER);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return seen;
}

// Watches the thread that builds it for a message box, from a thread of its
// own, reads the box and presses the button; seen() waits for that.
class box_watcher {
public:
    explicit box_watcher(int button)
        : thread_id_(GetCurrentThreadId()), watcher_([this, button] {
              seen_ = read_and_press(wait_for_box(GetCurrentProcessId(), thread_id_), button);
          }) {}
    box_watcher(const box_watcher&) = delete;
    box_watcher& operator=(const box_watcher&) = delete;
    ~box_watcher() {
        if (watcher_.joinable()) {
            watcher_.join();
        }
    }

    seen_box seen() {
        watcher_.join();
        return seen_;
    }

private:
    DWORD thread_id_;
    seen_box seen_;
    std::thread watcher_;
};

}  // namespace wk_test
