// install_log_read_holder PATH READY QUIT: holds the file PATH open for writing, as
// an installer still writing its log does, from the READY event until told
// to QUIT; exits with 0, or with the error of the open.
#include "testkit/second_process.hpp"
#include "wk/core/unique_handle.hpp"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        return ERROR_INVALID_PARAMETER;
    }
    const wk::unique_handle file(
        CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        return static_cast<int>(GetLastError());
    }
    wk_test::signal_ready_and_wait_for_quit(argv[2], argv[3]);
    return ERROR_SUCCESS;
}
