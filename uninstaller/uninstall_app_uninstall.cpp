#include "uninstaller/uninstall_app.hpp"

#include "uninstaller/product.hpp"

#include <windows.h>

bool uninstall_app::uninstall(bool keep_private) {
    const std::filesystem::path exe = product_exe_path();
    unregister_product(exe, keep_private);
    if (!log_path.empty()) {
        // The log goes first, so that the folder that holds it can go with
        // the logged items; a read-only log is deleted too.
        SetFileAttributesW(log_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(log_path.c_str());
        install_log.remove_items(pending_dir_levels, keep_private);
    }
    return true;
}
