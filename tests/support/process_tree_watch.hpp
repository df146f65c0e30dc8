#pragma once
// What the processes of a tree were started with, seen by a debugger: the
// system stops every process of a debugged tree when it is created, before
// it runs, so even a process that lives for a moment is caught with its
// command line and current folder as its creator gave them.

#include "wk/core/unique_handle.hpp"

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <string>
#include <vector>

namespace wk_test {

// What one process was started with.
struct process_start {
    std::wstring command_line;
    std::wstring current_folder;
};

namespace details {

// The head of a process's parameters block, up to its command line, as the
// system lays it out for the pointer size of the target.
struct process_parameters_head {
    ULONG maximum_length;
    ULONG length;
    ULONG flags;
    ULONG debug_flags;
    HANDLE console_handle;
    ULONG_PTR console_flags;  // a ULONG, padded to a pointer's size
    HANDLE standard_input;
    HANDLE standard_output;
    HANDLE standard_error;
    UNICODE_STRING current_folder;
    HANDLE current_folder_handle;
    UNICODE_STRING dll_path;
    UNICODE_STRING image_path;
    UNICODE_STRING command_line;
};
static_assert(offsetof(process_parameters_head, image_path) == offsetof(RTL_USER_PROCESS_PARAMETERS, ImagePathName));
static_assert(offsetof(process_parameters_head, command_line) == offsetof(RTL_USER_PROCESS_PARAMETERS, CommandLine));

inline std::wstring read_text(HANDLE process, const UNICODE_STRING& text) {
    std::wstring units(text.Length / sizeof(wchar_t), L'\0');
    if (!ReadProcessMemory(process, text.Buffer, units.data(), text.Length, nullptr)) {
        return {};
    }
    return units;
}

inline process_start start_of(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    PEB block{};
    process_parameters_head parameters{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0 ||
        !ReadProcessMemory(process, basic.PebBaseAddress, &block, sizeof block, nullptr) ||
        !ReadProcessMemory(process, block.ProcessParameters, &parameters, sizeof parameters, nullptr)) {
        return {};
    }
    return {read_text(process, parameters.command_line), read_text(process, parameters.current_folder)};
}

}  // namespace details

// Runs the program with the arguments after its quoted path, and every
// process it starts, under the debugger until all have ended or the time is
// up; what each was started with, in the order of their creation. Processes
// still running at the end are let go. The debugger holds none of their
// files open.
class process_tree_watch {
public:
    process_tree_watch(const std::wstring& program, const std::wstring& arguments, DWORD milliseconds) {
        std::wstring command_line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, DEBUG_PROCESS, nullptr,
                            nullptr, &startup, &started)) {
            return;
        }
        const wk::unique_handle thread(started.hThread);
        const wk::unique_handle process(started.hProcess);
        follow(GetTickCount64() + milliseconds);
    }
    process_tree_watch(const process_tree_watch&) = delete;
    process_tree_watch& operator=(const process_tree_watch&) = delete;

    const std::vector<process_start>& starts() const { return starts_; }
    // Whether every process of the tree ended within the time.
    bool all_ended() const { return !starts_.empty() && running_.empty(); }

private:
    void follow(ULONGLONG deadline) {
        DEBUG_EVENT event{};
        for (ULONGLONG now = GetTickCount64(); now < deadline && !all_ended(); now = GetTickCount64()) {
            if (!WaitForDebugEvent(&event, static_cast<DWORD>(deadline - now))) {
                break;
            }
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, handle(event));
        }
        for (const DWORD id : running_) {
            DebugActiveProcessStop(id);
        }
    }

    // Takes note of the event; how the process goes on.
    DWORD handle(const DEBUG_EVENT& event) {
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            close_file(event.u.CreateProcessInfo.hFile);
            starts_.push_back(details::start_of(event.u.CreateProcessInfo.hProcess));
            running_.push_back(event.dwProcessId);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            close_file(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            std::erase(running_, event.dwProcessId);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The system's breakpoint at each start is the debugger's; every
            // other exception is the process's own to handle.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                return DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        default:
            break;
        }
        return DBG_CONTINUE;
    }

    static void close_file(HANDLE file) { const wk::unique_handle closed(file); }

    std::vector<process_start> starts_;
    std::vector<DWORD> running_;
};

}  // namespace wk_test
