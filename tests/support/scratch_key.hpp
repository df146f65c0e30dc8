#pragma once
// Registry scaffolding for tests: keys written by the test (writable_key)
// and locked at will, a scratch key under HKEY_LOCAL_MACHINE\Software\WkTests
// removed afterwards, and a redirection of one of the process's predefined
// keys to a scratch key, so that code reading fixed paths such as
// Software\Wendrak reads the test's own keys while tests running in parallel
// keep theirs.

#include "testkit/writable_key.hpp"

#include <windows.h>
#include <sddl.h>

#include <string>
#include <string_view>

namespace wk_test {

// Applies a security descriptor in SDDL form through a handle that keeps the
// rights it was opened with, so that a test can lock a key and unlock it
// again; false when the descriptor could not be built or applied.
inline bool apply_security(HKEY key, const wchar_t* sddl, SECURITY_INFORMATION what) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    const bool applied = RegSetKeySecurity(key, what, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return applied;
}

// HKEY_LOCAL_MACHINE\Software\WkTests\<name>_<process id>, removed with all
// its subkeys on destruction.
class scratch_key : public writable_key {
public:
    explicit scratch_key(std::wstring_view name)
        : writable_key(HKEY_LOCAL_MACHINE, path_of(name)), path_(path_of(name)) {}
    ~scratch_key() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()); }

    // The key's path below HKEY_LOCAL_MACHINE.
    const std::wstring& path() const { return path_; }

private:
    static std::wstring path_of(std::wstring_view name) {
        return L"Software\\WkTests\\" + std::wstring(name) + L"_" + std::to_wstring(GetCurrentProcessId());
    }

    std::wstring path_;
};

// While it lives, the predefined key `root` of this process (for instance
// HKEY_LOCAL_MACHINE) stands for `target`; other processes are not affected.
class predefined_key_redirect {
public:
    predefined_key_redirect(HKEY root, HKEY target) : root_(root) {
        active_ = RegOverridePredefKey(root_, target) == ERROR_SUCCESS;
    }
    predefined_key_redirect(const predefined_key_redirect&) = delete;
    predefined_key_redirect& operator=(const predefined_key_redirect&) = delete;
    ~predefined_key_redirect() {
        if (active_) {
            RegOverridePredefKey(root_, nullptr);
        }
    }

    bool active() const { return active_; }

private:
    HKEY root_;
    bool active_ = false;
};

}  // namespace wk_test
