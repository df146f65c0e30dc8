#pragma once
// What the log reader made of a file, in a form that compares and prints
// well: one line "kind category path" per item.

#include "uninstaller/install_log.hpp"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace install_log_test {

inline std::vector<std::wstring> described(const std::vector<log_item>& items) {
    std::vector<std::wstring> lines;
    for (const log_item& item : items) {
        lines.push_back(std::to_wstring(item.kind) + L" " + std::to_wstring(item.category) + L" " + item.path);
    }
    return lines;
}

// The items of the file, read by a fresh install_log.
inline std::vector<std::wstring> read_items(const std::filesystem::path& path) {
    install_log log;
    log.read(path);
    return described(log.items);
}

// The lines, each ended by CR LF.
inline std::wstring crlf_lines(std::initializer_list<std::wstring_view> lines) {
    std::wstring text;
    for (const std::wstring_view line : lines) {
        text += line;
        text += L"\r\n";
    }
    return text;
}

}  // namespace install_log_test
