#pragma once
// A picture of a window as the screen shows it, saved as a 24-bit BMP file.

#include <windows.h>

#include <filesystem>

namespace sample {

// Captures the window's rectangle from the screen once two captures in a row
// agree (the window has finished painting), or after a bounded number of
// tries; false when nothing could be captured or written.
bool save_window_picture(HWND window, const std::filesystem::path& file);

}  // namespace sample
