#pragma once
// The main dialog: names the product, offers to keep the private parameters,
// asks for confirmation and runs the uninstallation; its system menu opens
// the About box. While its uninstall run is in progress, it ignores its commands
// (buttons, system menu, close) that other threads or processes send.

#include <windows.h>

// What the dialog ends with: the uninstallation is done, or it is not
// (cancelled, or broken by an error).
inline constexpr INT_PTR completed = 1;
inline constexpr INT_PTR not_completed = 2;

// The DLGPROC given to the dialog box: passes the message on to
// main_dialog_proc; should anything be thrown, shows the unknown-error box
// and ends the dialog with 2.
INT_PTR CALLBACK main_dialog_proc_stub(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

INT_PTR main_dialog_proc(HWND dialog, UINT message, WPARAM wparam);
