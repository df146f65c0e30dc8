#pragma once

#include <windows.h>

#include <string>

// Sets the window's text; whether that worked changes nothing for the caller.
void set_window_text(HWND window, const std::wstring& text);
