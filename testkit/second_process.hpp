#pragma once
// Test programs started as second processes: found beside the running test,
// started with a command line, waited for.

#include "testkit/program_beside.hpp"
#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <string>

namespace wk_test {

// The exit code of the process once it has ended, or STILL_ACTIVE when it
// has not ended within the time (or there is no process).
inline DWORD exit_code_within(HANDLE process, DWORD milliseconds) {
    DWORD code = STILL_ACTIVE;
    if (process != nullptr && WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process, &code);
    }
    return code;
}

// A program given by its full path rather than beside the running test.
struct program_file {
    std::wstring path;
};

// A started program, ended (if still running) and closed on destruction.
class second_process {
public:
    // Starts program_beside(file_name) with the arguments after its quoted path.
    explicit second_process(const std::wstring& file_name, const std::wstring& arguments = L"")
        : second_process(program_file{program_beside(file_name)}, arguments) {}

    // Starts the program with the arguments after its quoted path; with a
    // primary token, as the user that token stands for; with the creation
    // flags (CREATE_SUSPENDED, a priority class); passing on this process's
    // inheritable handles when asked to.
    explicit second_process(const program_file& program_to_start, const std::wstring& arguments = L"",
                            HANDLE token = nullptr, DWORD creation_flags = 0, bool inherit_handles = false) {
        const std::wstring& program = program_to_start.path;
        std::wstring command = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        const BOOL inherit = inherit_handles ? TRUE : FALSE;
        const BOOL started = token == nullptr
                                 ? CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, inherit,
                                                  creation_flags, nullptr, nullptr, &startup, &info)
                                 : CreateProcessAsUserW(token, program.c_str(), command.data(), nullptr, nullptr,
                                                        inherit, creation_flags, nullptr, nullptr, &startup, &info);
        if (started) {
            // Only the process is kept; its first thread's handle closes here.
            const wk::unique_handle thread(info.hThread);
            process_.reset(info.hProcess);
            id_ = info.dwProcessId;
        }
    }
    second_process(const second_process&) = delete;
    second_process& operator=(const second_process&) = delete;
    ~second_process() {
        // Waited for, so that its file may be removed once this is gone.
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), 0xDEAD);
            WaitForSingleObject(process_.get(), 10000);
        }
    }

    bool started() const { return static_cast<bool>(process_); }
    HANDLE handle() const { return process_.get(); }
    DWORD id() const { return id_; }

    // The exit code once the program has ended, or STILL_ACTIVE when it did
    // not start or has not ended within the time.
    DWORD wait(DWORD milliseconds = 10000) const { return exit_code_within(process_.get(), milliseconds); }

private:
    wk::unique_handle process_;
    DWORD id_ = 0;
};

// A program that signals when it is ready and stays until told to quit: it is
// started with its arguments followed by the names of a ready event and a
// quit event, and this waits up to ten seconds for the ready event.
class waiting_process {
public:
    waiting_process(const std::wstring& file_name, const std::wstring& arguments)
        : ready_name_(event_name(L"ready")),
          quit_name_(event_name(L"quit")),
          ready_(CreateEventW(nullptr, TRUE, FALSE, ready_name_.c_str())),
          quit_(CreateEventW(nullptr, TRUE, FALSE, quit_name_.c_str())),
          process_(file_name, (arguments.empty() ? arguments : arguments + L" ") + ready_name_ + L" " + quit_name_) {
        const HANDLE either[] = {ready_.get(), process_.handle()};
        ready_result_ = process_.started() ? WaitForMultipleObjects(2, either, FALSE, 10000) : WAIT_FAILED;
    }
    waiting_process(const waiting_process&) = delete;
    waiting_process& operator=(const waiting_process&) = delete;
    // Told to quit before anything closes; the events, created before the
    // program started, are closed after it has gone.
    ~waiting_process() { quit(); }

    // Whether the program signalled before it ended.
    bool ready() const { return ready_result_ == WAIT_OBJECT_0; }

    // Tells the program to quit and returns its exit code once it has ended.
    DWORD quit() {
        SetEvent(quit_.get());
        return process_.wait();
    }

private:
    static std::wstring event_name(const wchar_t* what) {
        static int serial = 0;
        return L"WkTestEvent." + std::to_wstring(GetCurrentProcessId()) + L"." + what + L"." +
               std::to_wstring(++serial);
    }

    std::wstring ready_name_;
    std::wstring quit_name_;
    wk::unique_handle ready_;
    wk::unique_handle quit_;
    second_process process_;
    DWORD ready_result_ = WAIT_FAILED;
};

// The started program's side of waiting_process: sets the ready event and
// waits until the quit event is set, both given by name.
inline void signal_ready_and_wait_for_quit(const wchar_t* ready_name, const wchar_t* quit_name) {
    const wk::unique_handle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, ready_name));
    const wk::unique_handle quit(OpenEventW(SYNCHRONIZE, FALSE, quit_name));
    SetEvent(ready.get());
    WaitForSingleObject(quit.get(), INFINITE);
}

}  // namespace wk_test
