// A sample stand-in for the Planora 6.08a executable, for the demonstration
// and the tests of the uninstaller; it is not part of the uninstaller.
//
// Run normally, it shows a small window and, through the process start-up
// and its version block's application id "Planora6", holds a unit of the
// product's running-instance semaphore until that window is closed: the
// uninstaller then asks the user to close the product first.
//
// Run with one of the product's unregistration switches, it records its
// whole command line as "UnregisterCommandLine" under the sample's key and
// exits with that key's "UnregisterExitCode" (0 when there is none; -10 asks
// the uninstaller to refresh the file associations).

#include "testkit/sample_key.hpp"
#include "testkit/writable_key.hpp"
#include "uninstaller/product_conventions.hpp"
#include "wk/registry/reg_key.hpp"

#include <windows.h>

#include <exception>
#include <string_view>

namespace {

bool is_unregistration(std::wstring_view command_line) {
    for (const std::wstring_view sw : {unregister_switch, unregister_file_types_switch}) {
        if (command_line.ends_with(sw)) {
            return true;
        }
    }
    return false;
}

int unregister(const wchar_t* command_line) {
    const wk_test::writable_key key(HKEY_LOCAL_MACHINE, sample::sample_key);
    key.set_string(L"UnregisterCommandLine", REG_SZ, command_line);
    DWORD exit_code = 0;
    try {
        const wk::reg_key settings = wk::reg_key::open_local_machine(sample::sample_key);
        if (settings) {
            settings.read_dword(L"UnregisterExitCode", exit_code);
        }
    } catch (const std::exception&) {
        exit_code = 0;
    }
    return static_cast<int>(exit_code);
}

void run_until_closed() {
    MessageBoxW(nullptr, L"Planix 6.08a (sample) is running.\nClose this window to end it.", L"Planix 6.08a",
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const wchar_t* command_line = GetCommandLineW();
    if (is_unregistration(command_line)) {
        return unregister(command_line);
    }
    run_until_closed();
    return 0;
}
