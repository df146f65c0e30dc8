#pragma once
// Placing windows from dialog procedures: rectangles in the coordinates a
// window is moved in, moves without Z-order or activation side effects,
// keeping a rectangle on screen, and dialog-procedure results.

#include <windows.h>

namespace wk {

// The window's rectangle: in screen coordinates for a top-level window, in
// its parent's client coordinates for a child; all zero on failure.
RECT window_rect(HWND window);

// Moves and sizes the window to the rectangle (normalised first), leaving the
// Z order and activation alone; returns SetWindowPos's result.
BOOL move_window(HWND window, RECT rect);

// Pulls the rectangle onto the nearest monitor when less than half of it is
// visible; its size never changes.
void keep_rect_on_screen(RECT& rect);

// What a dialog procedure returns for the message: the value itself for the
// messages whose result is the return value, otherwise TRUE with the value
// stored as the message result.
INT_PTR set_dialog_result(HWND dialog, UINT message, INT_PTR value);

}  // namespace wk
