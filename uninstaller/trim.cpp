#include "uninstaller/install_log.hpp"
#include "uninstaller/white_space.hpp"

#include <cstddef>

namespace {

bool is_space(const wide_ctype& ctype, wchar_t unit) {
    return ctype.is(std::ctype_base::space, unit);
}

}  // namespace

std::wstring_view trim_left(std::wstring_view text, const wide_ctype& ctype) {
    std::size_t first = 0;
    while (first < text.size() && is_space(ctype, text[first])) {
        ++first;
    }
    return text.substr(first);
}

std::wstring_view trim_right(std::wstring_view text, const wide_ctype& ctype) {
    std::size_t end = text.size();
    while (end > 0 && is_space(ctype, text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

// Both take the global locale afresh: the language switch may have replaced
// it since the last call.
std::wstring_view trim_left(std::wstring_view text) {
    const std::locale global;
    return trim_left(text, std::use_facet<wide_ctype>(global));
}

std::wstring_view trim(std::wstring_view text) {
    const std::locale global;
    const wide_ctype& ctype = std::use_facet<wide_ctype>(global);
    return trim_right(trim_left(text, ctype), ctype);
}
