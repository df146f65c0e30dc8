#pragma once
// Window classes of a test program, for the windows its tests create.

#include <windows.h>

namespace wk_test {

// Registers a class of this program whose windows run `procedure`; false
// when the system refused it.
inline bool register_window_class(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = name;
    return RegisterClassW(&window_class) != 0;
}

}  // namespace wk_test
