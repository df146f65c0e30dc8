#include "sample/installer/log_writer.hpp"

#include "testkit/log_encoding.hpp"

#include <fmt/xchar.h>

#include <fstream>
#include <string>

namespace sample {
namespace {

std::wstring item_line(std::size_t number, const installed_item& item) {
    const auto code = static_cast<unsigned>(item.kind << 8 | (item.category & 0xFF));
    return fmt::format(L"{}:{:04x}:0 -- {}\r\n", number, code, item.path);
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
    std::string bytes;
    install_log_test::encode(text,
                             encoding == log_encoding::utf8 ? install_log_test::log_encoding::utf8
                                                            : install_log_test::log_encoding::utf16le_mark,
                             bytes);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace sample
