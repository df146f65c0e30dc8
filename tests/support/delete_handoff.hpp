#pragma once
// Scaffolding of the tests of the self-deletion hand-off and the deletion
// helper: environment variables that the started programs inherit, bounded
// waits for a state that another process brings about, and programs started
// from files of the test's own, outside the build folder.

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace wk_test {

// Sets (or, with no value, removes) an environment variable of this process,
// which the programs it starts inherit, and puts it back on destruction.
class scoped_environment_variable {
public:
    scoped_environment_variable(const wchar_t* name, std::optional<std::wstring> value) : name_(name) {
        const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
        if (size != 0) {
            std::wstring old(size, L'\0');
            old.resize(GetEnvironmentVariableW(name, old.data(), size));
            old_ = std::move(old);
        }
        SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
    }
    scoped_environment_variable(const scoped_environment_variable&) = delete;
    scoped_environment_variable& operator=(const scoped_environment_variable&) = delete;
    ~scoped_environment_variable() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

// Checks the condition every 50 ms until it holds or the time is up; whether
// it held.
template <class Condition>
bool eventually(Condition condition, DWORD milliseconds = 20000) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (GetTickCount64() >= end) {
            return false;
        }
        Sleep(50);
    }
}

// A program started from its full path with arguments, in the test's current
// folder; ended (if still running) and closed on destruction.
class started_program {
public:
    started_program(const std::wstring& path, const std::wstring& arguments) {
        std::wstring command = L"\"" + path + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &info)) {
            CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
    }
    started_program(const started_program&) = delete;
    started_program& operator=(const started_program&) = delete;
    ~started_program() {
        if (process_ != nullptr) {
            if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_, 0xDEAD);
                WaitForSingleObject(process_, 10000);
            }
            CloseHandle(process_);
        }
    }

    bool started() const { return process_ != nullptr; }

    // The exit code once the program has ended, or STILL_ACTIVE when it has
    // not ended within the time.
    DWORD wait(DWORD milliseconds = 30000) const {
        DWORD code = STILL_ACTIVE;
        if (process_ != nullptr && WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process_, &code);
        }
        return code;
    }

private:
    HANDLE process_ = nullptr;
};

}  // namespace wk_test
