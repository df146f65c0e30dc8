#include "wk/registry/reg_key.hpp"

#include "wk/core/errors.hpp"

#include <exception>
#include <vector>

namespace wk {
namespace {

const wchar_t* c_str(std::wstring_view text) {
    return text.data() != nullptr ? text.data() : L"";
}

void throw_if_failed(LSTATUS status) {
    if (status != ERROR_SUCCESS) {
        throw_win32_error(status);
    }
}

}  // namespace

reg_key reg_key::open_local_machine(std::wstring_view subkey) {
    HKEY handle = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, c_str(subkey), 0, MAXIMUM_ALLOWED, &handle);
    if (status == ERROR_FILE_NOT_FOUND) {
        return reg_key();
    }
    throw_if_failed(status);
    return reg_key(handle);
}

LSTATUS reg_key::delete_tree(std::wstring_view subkey) const {
    return RegDeleteTreeW(handle_.get(), c_str(subkey));
}

bool reg_key::query_type_and_size(std::wstring_view name, DWORD& type, DWORD& size) const {
    type = 0;
    size = 0;
    const LSTATUS status = RegQueryValueExW(handle_.get(), c_str(name), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    throw_if_failed(status);
    return true;
}

bool reg_key::read_string(std::wstring_view name, std::wstring& out) const {
    DWORD type = 0;
    DWORD size = 0;
    if (!query_type_and_size(name, type, size)) {
        return false;
    }
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size % 2 != 0) {
        return false;
    }
    if (size == 0) {
        out.clear();
        return true;
    }
    std::vector<wchar_t> buffer(size / 2, L'\0');
    throw_if_failed(
        RegQueryValueExW(handle_.get(), c_str(name), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size));
    // A value that shrank to nothing between the two queries has no
    // terminating unit left to drop: it reads as the empty string.
    if (size < sizeof(wchar_t)) {
        out.clear();
        return true;
    }
    const std::size_t length = size / 2 - 1;
    if (buffer[length] != L'\0') {
        return false;
    }
    out.assign(buffer.data(), length);
    return true;
}

bool reg_key::read_dword(std::wstring_view name, DWORD& out) const {
    DWORD type = 0;
    DWORD size = 0;
    if (!query_type_and_size(name, type, size) || type != REG_DWORD) {
        return false;
    }
    if (size != sizeof(DWORD)) {
        throw_win32_error(ERROR_INVALID_DATA);
    }
    DWORD value = 0;
    throw_if_failed(
        RegQueryValueExW(handle_.get(), c_str(name), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    out = value;
    return true;
}

bool reg_key::try_read_dword(std::wstring_view name, DWORD& out) const noexcept {
    try {
        return read_dword(name, out);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace wk
