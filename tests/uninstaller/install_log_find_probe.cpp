// install_log_find_probe KEY FOLDER: looks for the install log as the
// uninstaller does, with HKEY_LOCAL_MACHINE standing for its subkey KEY and
// FOLDER as the current folder, and stores what it found (empty for nothing)
// as the value "found" of KEY. Exits with 0 once it is stored, 1 when the
// search threw, 2 when the probe could not be set up.
#include "tests/support/scratch_key.hpp"
#include "uninstaller/install_log.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/products/catalogue.hpp"

#include <windows.h>

#include <exception>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const wk_test::writable_key root(HKEY_LOCAL_MACHINE, argv[1]);
    if (root.get() == nullptr || !SetCurrentDirectoryW(argv[2])) {
        return 2;
    }
    const wk_test::predefined_key_redirect redirect(HKEY_LOCAL_MACHINE, root.get());
    if (!redirect.active()) {
        return 2;
    }
    current_product_code = planora_6;
    try {
        return root.set_string(L"found", REG_SZ, find_install_log().native()) ? 0 : 2;
    } catch (const std::exception&) {
        return 1;
    }
}
