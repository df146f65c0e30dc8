#pragma once
// The deletion helpers' files in the system's temporary folder, where the
// uninstaller writes them: what a test of a hand-off looks for afterwards.
// Other hand-offs may run meanwhile, so a test compares what it finds with
// what was there before it began.

#include "uninstaller/helper_file.hpp"
#include "wk/fs/known_folders.hpp"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace wk_test {

// Whether the name has the helper file's form: the pattern with a lower-case
// hexadecimal digit for each '%'.
inline bool is_helper_file_name(std::wstring_view name) {
    const std::wstring_view pattern = helper_file_pattern;
    const auto fits = [](wchar_t unit, wchar_t wanted) {
        return wanted == L'%' ? std::iswxdigit(unit) && !std::iswupper(unit) : unit == wanted;
    };
    return name.size() == pattern.size() && std::equal(name.begin(), name.end(), pattern.begin(), fits);
}

// The names of the helpers' files there now.
inline std::set<std::wstring> helper_files() {
    std::set<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(wk::system_temp_folder(), error)) {
        std::wstring name = entry.path().filename().native();
        if (is_helper_file_name(name)) {
            names.insert(std::move(name));
        }
    }
    return names;
}

// The helpers' files there now that were not among `before`.
inline std::set<std::wstring> new_helper_files(const std::set<std::wstring>& before) {
    std::set<std::wstring> added;
    std::ranges::set_difference(helper_files(), before, std::inserter(added, added.end()));
    return added;
}

}  // namespace wk_test
