// txtf_open_probe read|write PATH: opens PATH as another process would while
// a test holds it, and exits with 0 or the error of the open.
#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return ERROR_INVALID_PARAMETER;
    }
    const bool write = std::wcscmp(argv[1], L"write") == 0;
    const wk::unique_handle file(CreateFileW(argv[2], write ? GENERIC_WRITE : GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    return file ? ERROR_SUCCESS : static_cast<int>(GetLastError());
}
