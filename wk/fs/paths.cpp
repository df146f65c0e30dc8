#include "wk/fs/paths.hpp"

#include "wk/core/unique_handle.hpp"
#include "wk/fs/path_grammar.hpp"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wk {
namespace {

using details::is_separator;

unique_handle open_for_identity(const std::filesystem::path& p) {
    // No access rights needed to read the identity; folders open with backup semantics.
    HANDLE handle = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return unique_handle(handle);
}

// Whether both paths open the same file (same volume and file id); nothing
// when either cannot be opened or asked. MinGW's std::filesystem::equivalent
// goes through stat, which misses folders named with a trailing separator
// and reports no error when only one of the paths exists.
std::optional<bool> same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    const unique_handle first = open_for_identity(a);
    const unique_handle second = open_for_identity(b);
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!first || !second || !GetFileInformationByHandle(first.get(), &x) ||
        !GetFileInformationByHandle(second.get(), &y)) {
        return std::nullopt;
    }
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

// GetFullPathNameW against the current directory; nothing when it fails.
std::optional<std::wstring> full_path_name(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

bool element_equal(std::wstring_view x, std::wstring_view y) {
    return x.size() == y.size() && StrIsIntlEqualW(FALSE, x.data(), y.data(), static_cast<int>(x.size())) != 0;
}

// Path equality without the file system: root names character by character,
// the presence of a root directory, then the names, so that the kind and
// number of separators between names do not matter.
bool same_text_elements(std::wstring_view a, std::wstring_view b) {
    const details::path_root x = details::split_root(a);
    const details::path_root y = details::split_root(b);
    return x.root_name == y.root_name && x.root_directory.empty() == y.root_directory.empty() &&
           details::relative_elements(x.relative_path) == details::relative_elements(y.relative_path);
}

// Joins two parts with a backslash unless the left part is empty, ends in a
// separator or is a bare drive; an empty right part after a name leaves a
// trailing separator.
void append(std::wstring& left, std::wstring_view right) {
    if (!left.empty() && !is_separator(left.back()) && !details::is_drive(left)) {
        left += L'\\';
    }
    left += right;
}

}  // namespace

bool is_fully_qualified(const std::filesystem::path& p) {
    const details::path_root root = details::split_root(p.native());
    return details::is_drive(root.root_name) ? !root.root_directory.empty() : !root.root_name.empty();
}

bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (same_text_elements(a.native(), b.native())) {
        return true;
    }
    if (const std::optional<bool> same = same_file(a, b)) {
        return *same;
    }
    const std::filesystem::path x = normalize_path(a);
    const std::filesystem::path y = normalize_path(b);
    const std::vector<std::wstring_view> xs = details::path_elements(x.native());
    const std::vector<std::wstring_view> ys = details::path_elements(y.native());
    return std::equal(xs.begin(), xs.end(), ys.begin(), ys.end(), element_equal);
}

std::filesystem::path normalize_path(const std::filesystem::path& p) {
    if (!is_fully_qualified(p)) {
        if (const std::optional<std::wstring> full = full_path_name(p.native())) {
            return lexically_normalize(*full);
        }
    }
    return lexically_normalize(p);
}

std::filesystem::path lexically_normalize(const std::filesystem::path& p) {
    const details::path_root parts = details::split_root(p.native());
    if (parts.root_name.empty() && !parts.root_directory.empty()) {
        return p;
    }

    std::vector<std::wstring_view> tail;
    std::size_t surplus = 0;  // ".." elements that climbed above the start
    for (std::wstring_view element : details::relative_elements(parts.relative_path)) {
        if (element.empty() || element == L".") {
            continue;
        }
        if (element != L"..") {
            tail.push_back(element);
        } else if (tail.empty()) {
            ++surplus;
        } else {
            tail.pop_back();
        }
    }

    std::wstring result(parts.root_name);
    if (!parts.root_directory.empty()) {
        result += L'\\';
    }
    if (!result.empty() && surplus > 0) {
        return p;  // a ".." above the root leaves the path as it was given
    }
    for (; surplus > 0; --surplus) {
        append(result, L"..");
    }
    // The kept names are joined as names, whatever they look like.
    std::wstring joined_tail;
    for (std::wstring_view element : tail) {
        if (!joined_tail.empty()) {
            joined_tail += L'\\';
        }
        joined_tail += element;
    }
    append(result, joined_tail);
    std::replace(result.begin(), result.end(), L'/', L'\\');
    return result;
}

bool path_element_equal(const std::filesystem::path& x, const std::filesystem::path& y) {
    return element_equal(x.native(), y.native());
}

}  // namespace wk
