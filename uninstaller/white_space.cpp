#include "uninstaller/white_space.hpp"

white_space::white_space(const std::locale& locale) : ctype_(std::use_facet<std::ctype<wchar_t>>(locale)) {
    for (std::size_t unit = 0; unit < ascii_.size(); ++unit) {
        ascii_[unit] = ctype_.is(std::ctype_base::space, static_cast<wchar_t>(unit));
    }
}

std::wstring_view white_space::trim_left(std::wstring_view text) const {
    std::size_t first = 0;
    while (first < text.size() && is_space(text[first])) {
        ++first;
    }
    return text.substr(first);
}

std::wstring_view white_space::trim_right(std::wstring_view text) const {
    std::size_t end = text.size();
    while (end > 0 && is_space(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}
