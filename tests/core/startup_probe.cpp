// A program that runs the process start-up and then stays until told to end:
//   startup_probe READY_EVENT QUIT_EVENT
// While it runs it holds its unit of the running-instance semaphore named
// after its application id. Built several times with different version
// blocks, or without the common-controls manifest. Linking the start-up is
// what runs it; nothing here calls it.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 1;
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    SetEvent(ready);
    WaitForSingleObject(quit, INFINITE);
    CloseHandle(quit);
    CloseHandle(ready);
    return 0;
}
