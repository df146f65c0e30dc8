#include "uninstaller/install_log.hpp"

#include "uninstaller/white_space.hpp"

// Both take the global locale afresh: the language switch may have replaced
// it since the last call.
std::wstring_view trim_left(std::wstring_view text) {
    const std::locale global;
    return white_space(global).trim_left(text);
}

std::wstring_view trim(std::wstring_view text) {
    const std::locale global;
    const white_space space(global);
    return space.trim_right(space.trim_left(text));
}
