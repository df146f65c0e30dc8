#include "sample/installer/options.hpp"

#include <cwchar>

namespace sample {
namespace {

bool parse_number(const std::wstring& text, long long minimum, long long maximum, long long& value) {
    wchar_t* end = nullptr;
    value = std::wcstoll(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == L'\0' && value >= minimum && value <= maximum;
}

}  // namespace

std::optional<options> parse_options(const std::vector<std::wstring>& arguments, std::wstring& error) {
    options result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& name = arguments[i];
        if (name == L"--broken") {
            result.broken = true;
            continue;
        }
        if (i + 1 == arguments.size()) {
            error = L"unknown option or missing value: " + name;
            return std::nullopt;
        }
        const std::wstring& value = arguments[++i];
        long long number = 0;
        if (name == L"--root") {
            result.root = value;
        } else if (name == L"--receipt") {
            result.receipt = value;
        } else if (name == L"--encoding" && (value == L"utf8" || value == L"utf16")) {
            result.encoding = value == L"utf8" ? log_encoding::utf8 : log_encoding::utf16;
        } else if (name == L"--language" && parse_number(value, 0, 0xFFFFFFFFLL, number)) {
            result.language = static_cast<std::uint32_t>(number);
        } else if (name == L"--files" && parse_number(value, 0, 1000000, number)) {
            result.files = static_cast<std::uint32_t>(number);
        } else if (name == L"--unregister-exit-code" && parse_number(value, INT32_MIN, INT32_MAX, number)) {
            result.unregister_exit_code = static_cast<std::int32_t>(number);
        } else {
            error = L"not understood: " + name + L" " + value;
            return std::nullopt;
        }
    }
    return result;
}

}  // namespace sample
