#pragma once
// An environment variable of the test's own, which the programs it starts
// inherit, put back as it was afterwards.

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
        applied_ = SetEnvironmentVariableW(name, value ? value->c_str() : nullptr) != FALSE;
    }
    scoped_environment_variable(const scoped_environment_variable&) = delete;
    scoped_environment_variable& operator=(const scoped_environment_variable&) = delete;
    ~scoped_environment_variable() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }

    // Whether the system accepted the new value (or the removal).
    bool applied() const { return applied_; }

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
    bool applied_ = false;
};

}  // namespace wk_test
