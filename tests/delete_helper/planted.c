// A DLL that a test puts beside a program, where another party could plant
// one; whether it can be loaded is all that it is for.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
