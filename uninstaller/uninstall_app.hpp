#pragma once
// The application object: one per process, built on first use. It decides
// whether the uninstaller may run, holds what the run shares (the single-
// instance mutex, the install log, the folder levels left over) and performs
// the uninstallation and the final hand-off to the deletion helper.

#include "uninstaller/install_log.hpp"
#include "wk/sync/named_objects.hpp"

#include <cstdint>
#include <filesystem>

class uninstall_app {
public:
    // The process's object, built on the first call.
    static uninstall_app& instance();

    // Opens the single-instance mutex without taking it and makes this
    // process work for the product code 518 (Planora 6).
    uninstall_app();
    ~uninstall_app();
    uninstall_app(const uninstall_app&) = delete;
    uninstall_app& operator=(const uninstall_app&) = delete;

    // Single instance, UI language, administrator rights, product not
    // running, install log; true when the main dialog may be shown. Every
    // refusal shows its box first.
    bool prepare();

    // Unregisters the product and removes what the install log lists; true
    // when the work is done.
    bool uninstall(bool keep_private);

    // Runs the product's executable with its unregistration switch and waits
    // for it; nothing when `exe` is empty.
    void unregister_product(const std::filesystem::path& exe, bool keep_private);

    // Hands this program's file and leftover folders to the deletion helper;
    // true when the helper has taken them.
    bool finish();

    wk::named_mutex instance_mutex;
    // The install log that prepare found; empty when there is none.
    std::filesystem::path log_path;
    // -1 until the uninstall run has removed the logged items; then the
    // number of own folder levels it could not remove.
    std::int32_t pending_dir_levels;
    ::install_log install_log;
};
