#include "wk/fs/program_path.hpp"

#include <windows.h>

#include <stdlib.h>

#include <array>

namespace wk {

std::filesystem::path program_path() {
    // The runtime's own copy of the path. MinGW's import library of msvcrt
    // has no _get_wpgmptr, so the global is read directly, which is all that
    // function does.
    if (const wchar_t* runtime_path = _wpgmptr; runtime_path != nullptr) {
        return std::filesystem::path(runtime_path);
    }
    // The buffer keeps one NUL more than the system may fill, so that a path
    // cut to MAX_PATH units still ends.
    std::array<wchar_t, MAX_PATH + 1> buffer{};
    GetModuleFileNameW(nullptr, buffer.data(), MAX_PATH);
    return std::filesystem::path(buffer.data());
}

}  // namespace wk
