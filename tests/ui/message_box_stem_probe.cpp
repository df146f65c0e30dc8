// A program without a version block that shows one box with the default
// caption and exits with the box's result.
#include "wk/ui/message_box.hpp"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return wk::message_box(L"No version block", nullptr, MB_OKCANCEL);
}
