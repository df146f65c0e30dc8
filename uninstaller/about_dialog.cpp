#include "uninstaller/about_dialog.hpp"

#include "resources/resource_ids.h"
#include "uninstaller/product.hpp"
#include "uninstaller/strings.hpp"
#include "uninstaller/window_text.hpp"
#include "wk/core/format.hpp"
#include "wk/ui/window_placement.hpp"
#include "wk/version/version_info.hpp"

#include <string>

namespace {

// Centres the box on its owner and keeps it on screen; a box without owner
// keeps its place.
void centre_on_owner(HWND dialog) {
    const HWND owner = GetParent(dialog);
    if (owner == nullptr) {
        return;
    }
    const RECT outer = wk::window_rect(owner);
    RECT box = wk::window_rect(dialog);
    const int dx = ((outer.left + outer.right) - (box.left + box.right)) / 2;
    const int dy = ((outer.top + outer.bottom) - (box.top + box.bottom)) / 2;
    OffsetRect(&box, dx, dy);
    wk::keep_rect_on_screen(box);
    wk::move_window(dialog, box);
}

INT_PTR on_init_dialog(HWND dialog) {
    const std::wstring title = format_text(load_string(IDS_ABOUT), window_caption(false));
    if (!title.empty()) {
        set_window_text(dialog, title);
    }
    const wk::version_info version;
    SetDlgItemTextW(dialog, IDC_DISPLAY_NAME, version.display_name().c_str());
    SetDlgItemTextW(dialog, IDC_LEGAL_NOTICE, version.legal_copyright().c_str());
    set_window_text(GetDlgItem(dialog, IDOK), load_string(IDS_OK));
    centre_on_owner(dialog);
    return wk::set_dialog_result(dialog, WM_INITDIALOG, TRUE);
}

}  // namespace

INT_PTR about_dialog_proc(HWND dialog, UINT message, WPARAM wparam) {
    if (message == WM_INITDIALOG) {
        return on_init_dialog(dialog);
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wparam));
        return wk::set_dialog_result(dialog, WM_COMMAND, 0);
    }
    return FALSE;
}

INT_PTR CALLBACK about_dialog_proc_stub(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // Nothing may unwind through the system's dialog code.
    try {
        return about_dialog_proc(dialog, message, wparam);
    } catch (...) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
}
