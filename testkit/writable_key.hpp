#pragma once
// A registry key opened for writing: what the tests lay out for the code they
// try, and what the sample installer and the sample product write. (The
// uninstaller itself writes no settings.)

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <string>
#include <string_view>

namespace wk_test {

// A key opened (created when missing) below `parent`, closed on destruction;
// get() is null when the key could not be created.
class writable_key {
public:
    writable_key(HKEY parent, std::wstring_view subkey) {
        RegCreateKeyExW(parent, std::wstring(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        handle_.receiver(), nullptr);
    }

    HKEY get() const { return handle_.get(); }

    // Stores the text with its terminating NUL.
    bool set_string(const wchar_t* name, DWORD type, std::wstring_view text) const {
        const std::wstring terminated(text);
        const auto bytes = static_cast<DWORD>((terminated.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(handle_.get(), name, 0, type, reinterpret_cast<const BYTE*>(terminated.c_str()), bytes) ==
               ERROR_SUCCESS;
    }

    bool set_dword(const wchar_t* name, DWORD value) const {
        return RegSetValueExW(handle_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
               ERROR_SUCCESS;
    }

private:
    wk::unique_key handle_;
};

}  // namespace wk_test
