#include "uninstaller/window_text.hpp"

void set_window_text(HWND window, const std::wstring& text) {
    SetWindowTextW(window, text.c_str());
}
