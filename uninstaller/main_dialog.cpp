#include "uninstaller/main_dialog.hpp"

#include "resources/resource_ids.h"
#include "uninstaller/about_dialog.hpp"
#include "uninstaller/product.hpp"
#include "uninstaller/strings.hpp"
#include "uninstaller/uninstall_app.hpp"
#include "uninstaller/window_text.hpp"
#include "wk/core/format.hpp"
#include "wk/l10n/language.hpp"
#include "wk/ui/message_box.hpp"
#include "wk/ui/ui_hooks.hpp"
#include "wk/ui/window_placement.hpp"

#include <string>

namespace {

// Whether the uninstall run is in progress inside the dialog. The run waits
// for the product while it answers the messages that other threads and
// processes send, and a command may be among them: while this is set the
// dialog ignores its commands, so that it neither ends, nor opens a window,
// nor starts a second run inside the first. The dialog is modal and shown
// once at a time, so one flag serves it.
bool run_in_progress = false;

// Sets run_in_progress while it lives, also when the run throws.
class run_scope {
public:
    run_scope() { run_in_progress = true; }
    run_scope(const run_scope&) = delete;
    run_scope& operator=(const run_scope&) = delete;
    ~run_scope() { run_in_progress = false; }
};

void set_item_text(HWND dialog, int id, const std::wstring& text) {
    set_window_text(GetDlgItem(dialog, id), text);
}

void add_about_item(HWND dialog) {
    const std::wstring item = L"&" + format_text(load_string(IDS_ABOUT), load_string(IDS_UNINSTALLER)) + L"...";
    const HMENU menu = GetSystemMenu(dialog, FALSE);
    if (menu != nullptr) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_ABOUT, item.c_str());
    }
}

INT_PTR on_init_dialog(HWND dialog) {
    if (const HICON icon = wk::app_icon(); icon != nullptr) {
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    set_window_text(dialog, window_caption(true));
    add_about_item(dialog);
    const std::wstring status = format_text(load_string(IDS_STATUS), product_name(false));
    ShowWindow(GetDlgItem(dialog, IDC_WAIT_LINE), SW_HIDE);
    set_item_text(dialog, IDOK, load_string(IDS_UNINSTALL));
    set_item_text(dialog, IDCANCEL, load_string(IDS_CANCEL));
    set_item_text(dialog, IDC_KEEP_PRIVATE, load_string(IDS_KEEP_PRIVATE));
    set_item_text(dialog, IDC_STATUS, status);
    set_item_text(dialog, IDC_WAIT_LINE, load_string(IDS_WAIT));
    return wk::set_dialog_result(dialog, WM_INITDIALOG, TRUE);
}

bool confirmed() {
    const std::wstring question = format_text(load_string(IDS_CONFIRM), product_name(true));
    return wk::message_box(question.c_str(), load_string(IDS_UNINSTALLER).c_str(),
                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The dialog as it stays while the removal runs on this thread: the wait line
// shown, nothing left to press, painted before the long work starts.
void show_busy(HWND dialog) {
    ShowWindow(GetDlgItem(dialog, IDC_WAIT_LINE), SW_SHOW);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_KEEP_PRIVATE), FALSE);
    UpdateWindow(dialog);
}

// The uninstall run, during which the dialog ignores its commands.
bool run_uninstall(bool keep_private) {
    const run_scope running;
    return uninstall_app::instance().uninstall(keep_private);
}

void on_uninstall(HWND dialog) {
    if (!confirmed()) {
        return;
    }
    const bool keep_private = SendDlgItemMessageW(dialog, IDC_KEEP_PRIVATE, BM_GETCHECK, 0, 0) == BST_CHECKED;
    show_busy(dialog);
    if (run_uninstall(keep_private)) {
        EndDialog(dialog, completed);
    }
}

INT_PTR on_command(HWND dialog, WPARAM wparam) {
    switch (LOWORD(wparam)) {
    case IDOK:
        on_uninstall(dialog);
        break;
    case IDCANCEL:
        EndDialog(dialog, not_completed);
        break;
    default:
        return FALSE;
    }
    return wk::set_dialog_result(dialog, WM_COMMAND, 0);
}

INT_PTR on_system_command(HWND dialog, WPARAM wparam) {
    if ((wparam & 0xFFF0) != IDM_ABOUT) {
        return FALSE;
    }
    DialogBoxParamW(wk::resource_module(), MAKEINTRESOURCEW(IDD_ABOUT), dialog, about_dialog_proc_stub, 0);
    return wk::set_dialog_result(dialog, WM_SYSCOMMAND, 0);
}

// The messages that command the dialog: its buttons, its system menu (whose
// move, size and menu commands would also run loops of their own inside the
// run) and the request to close.
bool is_command(UINT message) {
    return message == WM_COMMAND || message == WM_SYSCOMMAND || message == WM_CLOSE;
}

}  // namespace

INT_PTR main_dialog_proc(HWND dialog, UINT message, WPARAM wparam) {
    if (run_in_progress && is_command(message)) {
        // Handled, with nothing done.
        return wk::set_dialog_result(dialog, message, 0);
    }
    switch (message) {
    case WM_INITDIALOG:
        return on_init_dialog(dialog);
    case WM_COMMAND:
        return on_command(dialog, wparam);
    case WM_SYSCOMMAND:
        return on_system_command(dialog, wparam);
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK main_dialog_proc_stub(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // Nothing may unwind through the system's dialog code. A run broken by an
    // exception is reported and never counts as completed, so nothing is
    // handed over to the deletion helper afterwards.
    try {
        return main_dialog_proc(dialog, message, wparam);
    } catch (...) {
        show_unknown_error();
        EndDialog(dialog, not_completed);
        return TRUE;
    }
}
