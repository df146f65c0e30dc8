#include "uninstaller/install_log.hpp"

#include "uninstaller/remove_path.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/fs/paths.hpp"
#include "wk/fs/program_path.hpp"
#include "wk/products/catalogue.hpp"
#include "wk/registry/reg_key.hpp"

#include <exception>

namespace {

// Folders and files name paths: folders whatever their category, files unless
// their category keeps them. Only a path from a drive's root or a network
// path says by itself what it names; anything else would be resolved against
// whatever folder is current, and is left alone. So is a path that holds a
// NUL (a damaged log): the system would take only what stands before it, the
// name of another entry.
bool path_to_remove(const log_item& item, bool keep_private) {
    if (!names_path(item.kind)) {
        return false;
    }
    const bool kept =
        item.kind != log_kind::folder && (item.category == log_category::never_removed ||
                                          (item.category == log_category::private_parameter && keep_private));
    return !kept && wk::is_fully_qualified(item.path) && item.path.find(L'\0') == std::wstring::npos;
}

// Deletes the product's uninstall entry with all its values and subkeys. A
// missing entry, a registry error or a product outside the catalogue leaves
// things as they are.
void remove_product_uninstall_key() {
    try {
        const wk::reg_key uninstall = wk::reg_key::open_local_machine(uninstall_entries_key);
        if (uninstall) {
            uninstall.delete_tree(product_registry_name(current_product_code));
        }
    } catch (const std::exception&) {
    }
}

// The folders that hold this program, climbed one level for each of them
// that the log lists and that could not be removed; the deletion helper
// removes those once this program has exited.
class own_folder_chain {
public:
    explicit own_folder_chain(std::int32_t& levels) : level_(wk::program_path().parent_path()), levels_(levels) {
        levels_ = 0;
    }

    // A folder of the log that could not be removed: counted when it is the
    // current level, which then moves up.
    void not_removed(const std::filesystem::path& folder) {
        if (wk::paths_equal(folder, level_)) {
            ++levels_;
            level_ = level_.parent_path();
        }
    }

private:
    std::filesystem::path level_;
    std::int32_t& levels_;
};

}  // namespace

void install_log::remove_items(std::int32_t& pending_dir_levels, bool keep_private) {
    own_folder_chain chain(pending_dir_levels);
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        if (item->kind == log_kind::uninstall_key) {
            remove_product_uninstall_key();
        } else if (path_to_remove(*item, keep_private) && !remove_path(item->path) && item->kind == log_kind::folder) {
            chain.not_removed(item->path);
        }
    }
    items.clear();
}
