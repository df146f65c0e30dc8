#pragma once
// The install log "Uninstall.ulog" that the product's installer wrote: where
// it is found, and the items it lists, read up to the first line that breaks
// its grammar.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// 0: a folder of the installation; 1 to 4: files; 5: the product's uninstall
// key; 6: nothing to remove.
using log_item_kind = std::int32_t;
// 2: never removed; 3: kept with the private parameters; -1 (255 in the
// log) and every other value: removed. Only kinds 1 to 4 look at it.
using log_item_category = std::int32_t;

// One item line of the log.
struct log_item {
    log_item_kind kind = 0;
    // Empty for kinds 5 and 6. Ends as the log wrote it, less any ASCII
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
