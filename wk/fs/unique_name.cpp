#include "wk/fs/unique_name.hpp"

#include "wk/fs/random.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace wk {
namespace {

constexpr wchar_t placeholder = L'%';
constexpr wchar_t digits[] = L"0123456789abcdef";

// Sixteen draws per name the pattern allows: a folder that still yields no
// free name is as good as full. Capped where the count stops mattering.
std::uint64_t attempt_limit(const std::wstring& pattern) {
    constexpr std::uint64_t cap = std::uint64_t{1} << 40;
    std::uint64_t names = 1;
    const auto placeholders = std::count(pattern.begin(), pattern.end(), placeholder);
    for (std::ptrdiff_t i = 0; i < placeholders && names < cap; ++i) {
        names *= 16;
    }
    return std::min(names, cap) * 16;
}

}  // namespace

std::wstring make_unique_name(std::wstring pattern) {
    for (wchar_t& unit : pattern) {
        if (unit == placeholder) {
            unit = digits[random_int(0, 15)];
        }
    }
    return pattern;
}

std::filesystem::path make_unique_temp_path(std::wstring pattern) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (std::uint64_t attempts = attempt_limit(pattern); attempts != 0; --attempts) {
        std::filesystem::path candidate = folder / make_unique_name(pattern);
        std::error_code status_error;
        // A path whose status cannot be read counts as free.
        if (!std::filesystem::exists(candidate, status_error)) {
            return candidate;
        }
    }
    throw std::filesystem::filesystem_error("no free name for the pattern", folder / pattern,
                                            std::error_code(ERROR_FILE_EXISTS, std::system_category()));
}

}  // namespace wk
