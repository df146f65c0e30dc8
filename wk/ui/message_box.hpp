#pragma once
// The one way the library and its programs show a message box.

#include <windows.h>

namespace wk {

// MessageBoxW with the blanks filled in. Text and caption are each a text, a
// string id (MAKEINTRESOURCEW) or null; a null or empty caption becomes
// default_caption(). A box without icon bits gets the icon that fits its
// buttons, reads right to left when its owner does (or, without an owner,
// when the default language does), and belongs to the thread's active or
// captioned window unless the owner hook says otherwise. Returns the
// MessageBoxW result (0 when it fails), or IDOK for a quiet box, whose text
// goes to the debugger output.
int message_box(const wchar_t* text, const wchar_t* caption, UINT flags);

}  // namespace wk
