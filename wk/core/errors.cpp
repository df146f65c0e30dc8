#include "wk/core/errors.hpp"

#include "wk/core/system_text.hpp"

#include <stdexcept>
#include <system_error>

namespace wk {
namespace {

constexpr DWORD format_flags =
    FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;

DWORD format_system_text(DWORD code, LANGID language, local_text& buffer) {
    return FormatMessageW(format_flags, nullptr, code, language, reinterpret_cast<wchar_t*>(buffer.receiver()), 0,
                          nullptr);
}

void trim_line_breaks(std::wstring& text) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
        text.pop_back();
    }
}

}  // namespace

void throw_win32_error(int code) {
    const std::string what;
    throw std::system_error(code, std::system_category(), what);
}

void throw_hresult(HRESULT hr) {
    throw_win32_error(static_cast<int>(hr));
}

void throw_logic_error() {
    throw std::logic_error("logic error");
}

std::wstring system_message(DWORD code, LANGID language) {
    local_text buffer;
    DWORD length = format_system_text(code, language, buffer);
    if (length == 0 && GetLastError() == ERROR_RESOURCE_LANG_NOT_FOUND) {
        length = format_system_text(code, 0, buffer);
    }
    if (length != 0) {
        std::wstring text(buffer.get());
        trim_line_breaks(text);
        return text;
    }
    if (static_cast<HRESULT>(code) == E_FAIL) {
        return L"Error";
    }
    return system_message(static_cast<DWORD>(E_FAIL), language);
}

}  // namespace wk

void __stdcall com_error_handler(HRESULT hr, IErrorInfo*) {
    wk::throw_hresult(hr);
}
