#include "uninstaller/install_log.hpp"

#include "uninstaller/product.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/fs/paths.hpp"
#include "wk/fs/program_path.hpp"
#include "wk/products/catalogue.hpp"
#include "wk/registry/reg_key.hpp"

#include <string>
#include <system_error>

namespace {

// The product's "UninstallString" exactly as stored: not unquoted, not
// expanded. Empty when the key or the value is missing, and also when the
// registry refuses to give them (access denied): that place is then simply
// not looked at, and the uninstaller goes on with the others.
std::filesystem::path uninstall_string() {
    try {
        const wk::reg_key key = wk::reg_key::open_local_machine(product_uninstall_key(current_product_code));
        std::wstring value;
        if (key && key.read_string(uninstall_string_value, value)) {
            return value;
        }
    } catch (const std::system_error&) {
    }
    return {};
}

// The log in the folder of `file`; empty unless that names its place by
// itself. An empty path, a bare file name, a path relative to the current
// folder (.\x, sub\x) or to the current drive (C:x, \x) would have the log
// looked for in whatever folder happens to be current, where another party
// may have put one.
std::filesystem::path log_beside(const std::filesystem::path& file) {
    std::filesystem::path log = file.parent_path() / install_log_name;
    if (!wk::is_fully_qualified(log)) {
        return {};
    }
    return log;
}

// Any kind of file-system entry counts, links followed; an error while
// checking counts as absence.
bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

std::filesystem::path find_install_log() {
    // Each place is looked up only when the ones before it hold no log.
    using place = std::filesystem::path (*)();
    for (const place file_in_folder : {place{&uninstall_string}, place{&wk::program_path}, place{&product_exe_path}}) {
        const std::filesystem::path log = log_beside(file_in_folder());
        if (entry_exists(log)) {
            return log;
        }
    }
    return {};
}
