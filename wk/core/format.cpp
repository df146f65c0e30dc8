#include "wk/core/format.hpp"

#include <fmt/xchar.h>

std::wstring format_text(std::wstring_view format, const std::wstring& argument) {
    return fmt::vformat(fmt::wstring_view(format.data(), format.size()), fmt::make_wformat_args(argument));
}
