#pragma once
// The Windows path grammar, read from the text itself: MinGW's
// std::filesystem::path knows drive designators only, not network names or
// device and verbatim prefixes.

#include <string_view>
#include <vector>

namespace wk::details {

bool is_separator(wchar_t c);

struct path_root {
    // A drive (C:), a network name (\\server), or a device or verbatim
    // prefix (\\?, \\., \??) whose separator starts the root directory.
    std::wstring_view root_name;
    // The run of separators after the root name.
    std::wstring_view root_directory;
    // Everything after the root directory.
    std::wstring_view relative_path;
};

path_root split_root(std::wstring_view path);

bool is_drive(std::wstring_view root_name);

// The names between separators of a relative path, with an empty last one
// when it ends in a separator.
std::vector<std::wstring_view> relative_elements(std::wstring_view relative_path);

// The elements as iterating a path gives them: root name, root directory,
// then the relative elements.
std::vector<std::wstring_view> path_elements(std::wstring_view path);

}  // namespace wk::details
