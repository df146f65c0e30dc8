#include "testkit/log_encoding.hpp"

#include <windows.h>

namespace install_log_test {
namespace {

// Through the system's own conversion; false when a character had no byte
// form in the code page.
bool narrow(std::wstring_view text, UINT code_page, std::string& bytes) {
    if (text.empty()) {
        return true;
    }
    BOOL defaulted = FALSE;
    BOOL* const defaulted_out = code_page == CP_UTF8 ? nullptr : &defaulted;
    const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(code_page, flags, text.data(), length, nullptr, 0, nullptr, defaulted_out);
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(size));
    WideCharToMultiByte(code_page, flags, text.data(), length, bytes.data() + start, size, nullptr, defaulted_out);
    return size > 0 && !defaulted;
}

void append_unit(std::string& bytes, char32_t value, int size, bool big_endian) {
    for (int k = 0; k < size; ++k) {
        const int shift = 8 * (big_endian ? size - 1 - k : k);
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
}

void utf16(std::wstring_view text, bool big_endian, std::string& bytes) {
    for (const wchar_t unit : text) {
        append_unit(bytes, static_cast<char16_t>(unit), 2, big_endian);
    }
}

void utf32_little_endian(std::wstring_view text, std::string& bytes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t value = static_cast<char16_t>(text[i]);
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < text.size()) {
            value = 0x10000 + ((value - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
        }
        append_unit(bytes, value, 4, false);
    }
}

}  // namespace

const std::vector<named_encoding>& every_encoding() {
    static const std::vector<named_encoding> encodings = {
        {log_encoding::utf8, "UTF-8"},
        {log_encoding::utf8_mark, "UTF-8 with mark"},
        {log_encoding::utf16le_mark, "UTF-16 LE with mark"},
        {log_encoding::utf16be_mark, "UTF-16 BE with mark"},
        {log_encoding::utf32le_mark, "UTF-32 LE with mark"},
        {log_encoding::ansi, "ANSI"},
    };
    return encodings;
}

bool encode(std::wstring_view text, log_encoding encoding, std::string& bytes) {
    bytes.clear();
    switch (encoding) {
    case log_encoding::utf8:
        return narrow(text, CP_UTF8, bytes);
    case log_encoding::utf8_mark:
        bytes = "\xEF\xBB\xBF";
        return narrow(text, CP_UTF8, bytes);
    case log_encoding::utf16le_mark:
        bytes = "\xFF\xFE";
        utf16(text, false, bytes);
        return true;
    case log_encoding::utf16be_mark:
        bytes = "\xFE\xFF";
        utf16(text, true, bytes);
        return true;
    case log_encoding::utf32le_mark:
        bytes = std::string("\xFF\xFE\0\0", 4);
        utf32_little_endian(text, bytes);
        return true;
    case log_encoding::ansi:
        return narrow(text, ansi_code_page, bytes);
    }
    return false;
}

}  // namespace install_log_test
