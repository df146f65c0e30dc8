#pragma once
// The install log "Uninstall.ulog" that the product's installer wrote: where
// it is found, and the items it lists, read up to the first line that breaks
// its grammar.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What an item is, and so what the uninstall run does with it.
using log_item_kind = std::int32_t;
// Whether a file stays; only the kinds that name files look at it.
using log_item_category = std::int32_t;

namespace log_kind {
// A folder of the installation, removed when it is empty.
inline constexpr log_item_kind folder = 0;
// Files, removed unless their category keeps them.
inline constexpr log_item_kind first_file = 1;
inline constexpr log_item_kind last_file = 4;
// The product's uninstall entry, deleted with its subkeys; its text is not
// kept.
inline constexpr log_item_kind uninstall_key = 5;
// Nothing to remove; its text is not kept. The last kind there is.
inline constexpr log_item_kind nothing = 6;
}  // namespace log_kind

namespace log_category {
// Never removed.
inline constexpr log_item_category never_removed = 2;
// Kept when the user keeps the private parameters.
inline constexpr log_item_category private_parameter = 3;
// No category (255 in the log): removed, as every other value is.
inline constexpr log_item_category unset = -1;
}  // namespace log_category

// Whether items of the kind name a path: the folders and the files.
constexpr bool names_path(log_item_kind kind) {
    return kind >= log_kind::folder && kind <= log_kind::last_file;
}

// One item line of the log.
struct log_item {
    log_item_kind kind = log_kind::folder;
    // Empty for the kinds that name no path. Ends as the log wrote it, less any ASCII
    // white space.
    std::wstring path;
    log_item_category category = 0;
};

class install_log {
public:
    // Appends the items of the log at `path`, in file order, up to the first
    // line that breaks the grammar; an empty path reads nothing. Never
    // throws: every failure just ends the reading.
    void read(const std::filesystem::path& path) noexcept;

    // Removes the items from the last to the first, as their kinds and
    // categories say, and empties the list. `pending_dir_levels` becomes the
    // number of levels of this program's own folder chain that could not be
    // removed, for the deletion helper to remove after this program's exit.
    void remove_items(std::int32_t& pending_dir_levels, bool keep_private);

    std::vector<log_item> items;
};

// The install log to read: beside the file that the product's
// "UninstallString" names, else beside this program, else beside the
// product's executable; empty when none of these holds one. A place that is
// not fully qualified (one the current folder or drive would complete) is
// not looked at.
std::filesystem::path find_install_log();

// The text without its leading (trim_left) or leading and trailing (trim)
// white space, as the global locale classifies it.
std::wstring_view trim_left(std::wstring_view text);
std::wstring_view trim(std::wstring_view text);
