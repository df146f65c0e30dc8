#include "wk/ui/modal_scope.hpp"

#include "wk/ui/ui_hooks.hpp"

namespace wk {
namespace {

// EnumThreadWindows callback: stores in *context the first root owner that
// has a caption, and stops there.
BOOL CALLBACK find_captioned_root_window(HWND window, LPARAM context) {
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    if ((GetWindowLongW(root, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        *reinterpret_cast<HWND*>(context) = root;
        return FALSE;
    }
    return TRUE;
}

// The window a box of this thread should belong to: the last active popup
// of the active window's root owner, or of the thread's first captioned
// root window; null when the thread has neither.
HWND find_owner_window() {
    HWND root = GetActiveWindow();
    if (root != nullptr) {
        root = GetAncestor(root, GA_ROOTOWNER);
    } else {
        EnumThreadWindows(GetCurrentThreadId(), find_captioned_root_window, reinterpret_cast<LPARAM>(&root));
    }
    return root != nullptr ? GetLastActivePopup(root) : nullptr;
}

}  // namespace

modal_scope::modal_scope(bool has_buttons) {
    const ui_hooks& hooks = ui_hooks::get();
    if (!has_buttons && hooks.quiet) {
        quiet_ = hooks.quiet();
    }
    if (hooks.owner) {
        const auto [owner, reenable] = hooks.owner();
        owner_ = owner;
        reenable_ = reenable;
    } else {
        owner_ = find_owner_window();
    }
    if (!quiet_) {
        notify_modal(false);
        if (owner_ != reenable_) {
            EnableWindow(owner_, TRUE);
        }
    }
}

modal_scope::~modal_scope() {
    if (quiet_) {
        return;
    }
    if (reenable_ != nullptr) {
        EnableWindow(reenable_, TRUE);
    }
    notify_modal(true);
}

}  // namespace wk
