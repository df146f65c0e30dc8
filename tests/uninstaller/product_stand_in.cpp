// A stand-in for the product's executable, which the uninstall run starts to
// unregister the product. Everything it does is chosen through environment
// variables, which it inherits from the test, since the uninstaller fixes its
// command line:
//   WK_STAND_IN_RECORD     file to write what it saw into (UTF-16, one
//                          name=value line each): command_line, mutex,
//                          priority_class, startup_flags, show_window,
//                          process_id
//   WK_STAND_IN_MUTEX      name of the single-instance mutex: "free" when it
//                          could take it (and released it again), "held"
//                          when not, "missing" when it does not exist
//   WK_STAND_IN_BROADCAST  when set, a registered message is sent to every
//                          top-level window with SendMessage before it exits
//   WK_STAND_IN_EXIT_CODE  its exit code, a signed decimal number (0 unset)
//   WK_STAND_IN_HOLD       name of an event: once its record is complete, it
//                          waits until the event is set (a minute at most)
// The record is complete before the hold and the broadcast, so that a test
// can tell that the stand-in runs and read the process id of one that hangs.
#include "tests/uninstaller/stand_in_protocol.hpp"
#include "tests/uninstaller/stand_in_record.hpp"
#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::wstring mutex_state(const std::wstring& name) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    if (mutex == nullptr) {
        return L"missing";
    }
    const DWORD result = WaitForSingleObject(mutex, 0);
    const bool taken = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    if (taken) {
        ReleaseMutex(mutex);
    }
    CloseHandle(mutex);
    return taken ? L"free" : L"held";
}

void write_record(const std::wstring& path) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    wk_test::stand_in_record record;
    record.set(wk_test::stand_in::command_line, GetCommandLineW());
    record.set(wk_test::stand_in::mutex, mutex_state(environment(wk_test::stand_in::mutex_variable)));
    record.set(wk_test::stand_in::priority_class, std::to_wstring(GetPriorityClass(GetCurrentProcess())));
    record.set(wk_test::stand_in::startup_flags, std::to_wstring(startup.dwFlags));
    record.set(wk_test::stand_in::show_window, std::to_wstring(startup.wShowWindow));
    record.set(wk_test::stand_in::process_id, std::to_wstring(GetCurrentProcessId()));
    record.write(path);
}

// The longest time a held stand-in waits to be released.
constexpr DWORD hold_limit_ms = 60000;

void wait_for_release(const std::wstring& event_name) {
    const wk::unique_handle release(OpenEventW(SYNCHRONIZE, FALSE, event_name.c_str()));
    if (release) {
        WaitForSingleObject(release.get(), hold_limit_ms);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring record = environment(wk_test::stand_in::record_variable);
    if (!record.empty()) {
        write_record(record);
    }
    if (const std::wstring hold = environment(wk_test::stand_in::hold_variable); !hold.empty()) {
        wait_for_release(hold);
    }
    if (!environment(wk_test::stand_in::broadcast_variable).empty()) {
        SendMessageW(HWND_BROADCAST, RegisterWindowMessageW(wk_test::stand_in::broadcast_message), 0, 0);
    }
    return static_cast<int>(std::wcstol(environment(wk_test::stand_in::exit_code_variable).c_str(), nullptr, 10));
}
