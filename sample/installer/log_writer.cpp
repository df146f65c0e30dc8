#include "sample/installer/log_writer.hpp"

#include <windows.h>

#include <fmt/xchar.h>

#include <fstream>
#include <string>

namespace sample {
namespace {

std::wstring item_line(std::size_t number, const installed_item& item) {
    const auto code = static_cast<unsigned>(item.kind << 8 | (item.category & 0xFF));
    return fmt::format(L"{}:{:04x}:0 -- {}\r\n", number, code, item.path);
}

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::string utf16le_with_mark(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace

std::wstring install_log_text(const installation& installed, std::size_t broken_at) {
    std::wstring text = L"// Uninstall Log File v1\r\n"
                        L"// Planix 6.08a (sample installation)\r\n"
                        L"// Install -- Planora 6.08a\r\n";
    text += L"// Install Path : " + installed.program_folder.wstring() + L"\r\n";
    text += L"// Shortcut Path : Start Menu\\Programs\\Planix 6.08a\r\n\r\n";
    for (std::size_t i = 0; i < installed.items.size(); ++i) {
        if (i == broken_at) {
            text += L"This line is no item: the uninstaller reads no further.\r\n";
        }
        text += item_line(i + 1, installed.items[i]);
    }
    return text;
}

bool write_text_file(const std::filesystem::path& path, const std::wstring& text, log_encoding encoding) {
    const std::string bytes = encoding == log_encoding::utf8 ? utf8(text) : utf16le_with_mark(text);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace sample
