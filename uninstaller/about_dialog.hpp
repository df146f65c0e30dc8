#pragma once
// The About box: the program's display name and legal notice, centred on the
// main dialog.

#include <windows.h>

// The DLGPROC given to the dialog box: passes the message on to
// about_dialog_proc, and ends the box should anything be thrown.
INT_PTR CALLBACK about_dialog_proc_stub(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

INT_PTR about_dialog_proc(HWND dialog, UINT message, WPARAM wparam);
