#include "delete_helper/delete_helper.hpp"

#include <windows.h>

#include <cstdlib>
#include <locale>

void check_startup_locale() {
    if (std::has_facet<std::ctype<char>>(std::locale::classic())) {
        return;
    }
    // The same box and exit code as the uninstaller's own start-up failure.
    MessageBoxW(nullptr, L"Initialization Error", nullptr, MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    std::exit(-11);
}

namespace {

// Runs the check before the entry point.
[[maybe_unused]] const bool startup_locale_checked = (check_startup_locale(), true);

}  // namespace
