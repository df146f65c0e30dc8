#include "wk/fs/path_grammar.hpp"

namespace wk::details {
namespace {

bool is_ascii_letter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

std::size_t root_name_length(std::wstring_view path) {
    if (is_drive(path.substr(0, 2))) {
        return 2;
    }
    if (path.size() >= 4 && is_separator(path[0]) && path[1] == L'?' && path[2] == L'?' && is_separator(path[3])) {
        return 3;
    }
    // \\server, and likewise \\? and \\. before their separator.
    if (path.size() >= 3 && is_separator(path[0]) && is_separator(path[1]) && !is_separator(path[2])) {
        std::size_t end = 2;
        while (end < path.size() && !is_separator(path[end])) {
            ++end;
        }
        return end;
    }
    return 0;
}

}  // namespace

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

path_root split_root(std::wstring_view path) {
    const std::size_t name_end = root_name_length(path);
    std::size_t directory_end = name_end;
    while (directory_end < path.size() && is_separator(path[directory_end])) {
        ++directory_end;
    }
    return {path.substr(0, name_end), path.substr(name_end, directory_end - name_end), path.substr(directory_end)};
}

bool is_drive(std::wstring_view root_name) {
    return root_name.size() == 2 && is_ascii_letter(root_name[0]) && root_name[1] == L':';
}

std::vector<std::wstring_view> relative_elements(std::wstring_view relative_path) {
    std::vector<std::wstring_view> elements;
    std::size_t start = 0;
    while (start < relative_path.size()) {
        std::size_t end = start;
        while (end < relative_path.size() && !is_separator(relative_path[end])) {
            ++end;
        }
        elements.push_back(relative_path.substr(start, end - start));
        if (end == relative_path.size()) {
            break;
        }
        while (end < relative_path.size() && is_separator(relative_path[end])) {
            ++end;
        }
        if (end == relative_path.size()) {
            elements.emplace_back();  // the trailing separator's empty element
        }
        start = end;
    }
    return elements;
}

std::vector<std::wstring_view> path_elements(std::wstring_view path) {
    const path_root root = split_root(path);
    std::vector<std::wstring_view> elements;
    if (!root.root_name.empty()) {
        elements.push_back(root.root_name);
    }
    if (!root.root_directory.empty()) {
        elements.push_back(root.root_directory);
    }
    for (std::wstring_view element : relative_elements(root.relative_path)) {
        elements.push_back(element);
    }
    return elements;
}

}  // namespace wk::details
