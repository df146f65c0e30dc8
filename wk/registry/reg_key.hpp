#pragma once
// An owning registry key of HKEY_LOCAL_MACHINE and the few reads the library
// needs. Nothing is ever written; the only change is a tree deletion.

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <string>
#include <string_view>

namespace wk {

class reg_key {
public:
    // The opened subkey, or an empty holder when it does not exist; any other
    // failure throws std::system_error with the registry status.
    static reg_key open_local_machine(std::wstring_view subkey);

    reg_key() = default;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HKEY get() const { return handle_.get(); }

    // Removes the subkey with all its values and subkeys; returns the status.
    LSTATUS delete_tree(std::wstring_view subkey) const;

    // The out argument is written only when a read returns true. Names must
    // end in a NUL: the registry gets the view's pointer, not its length.
    bool read_string(std::wstring_view name, std::wstring& out) const;
    bool read_dword(std::wstring_view name, DWORD& out) const;
    bool try_read_dword(std::wstring_view name, DWORD& out) const noexcept;

private:
    explicit reg_key(HKEY handle) : handle_(handle) {}
    // Type and size in bytes of a value; false when it does not exist.
    bool query_type_and_size(std::wstring_view name, DWORD& type, DWORD& size) const;

    unique_key handle_;
};

}  // namespace wk
