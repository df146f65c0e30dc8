#pragma once
// A registry key of HKEY_LOCAL_MACHINE opened for writing, created when
// missing, closed on destruction: what the sample installer and the sample
// product write. (The uninstaller itself writes no settings.)

#include <windows.h>

#include <string>
#include <string_view>

namespace sample {

// The sample product's own key: what its unregistration run is told and what
// it records.
inline constexpr wchar_t sample_key[] = L"Software\\Wendrak\\Planora 6 Sample";

class writable_key {
public:
    explicit writable_key(const std::wstring& subkey) {
        status_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &handle_, nullptr);
    }
    writable_key(const writable_key&) = delete;
    writable_key& operator=(const writable_key&) = delete;
    ~writable_key() {
        if (handle_ != nullptr) {
            RegCloseKey(handle_);
        }
    }

    explicit operator bool() const { return handle_ != nullptr; }
    LSTATUS status() const { return status_; }

    // The text with its terminating NUL.
    bool set_string(const wchar_t* name, std::wstring_view text, DWORD type = REG_SZ) const {
        const std::wstring terminated(text);
        const auto bytes = static_cast<DWORD>((terminated.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(handle_, name, 0, type, reinterpret_cast<const BYTE*>(terminated.c_str()), bytes) ==
               ERROR_SUCCESS;
    }

    bool set_dword(const wchar_t* name, DWORD value) const {
        return RegSetValueExW(handle_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
               ERROR_SUCCESS;
    }

private:
    HKEY handle_ = nullptr;
    LSTATUS status_ = ERROR_SUCCESS;
};

}  // namespace sample
