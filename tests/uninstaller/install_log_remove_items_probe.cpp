// The removal of logged items as run by a program that lives inside the
// folders it removes, like the uninstaller in the product's folder:
//   install_log_remove_items_probe [--move-own-folder] KIND PATH [KIND PATH ...]
// removes the items, given in log order, and exits with the number of own
// folder levels it could not remove. --move-own-folder first renames the
// folder that holds this program (to its name followed by " moved"), so that
// the folder the log names no longer exists; exit code 101 when the system
// refuses that, 100 for bad arguments.
#include "uninstaller/install_log.hpp"
#include "wk/fs/program_path.hpp"

#include <windows.h>

#include <cwchar>
#include <string_view>

int wmain(int argc, wchar_t** argv) {
    int first = 1;
    if (argc > 1 && std::wstring_view(argv[1]) == L"--move-own-folder") {
        const std::filesystem::path own_folder = wk::program_path().parent_path();
        if (!MoveFileW(own_folder.c_str(), (own_folder.native() + L" moved").c_str())) {
            return 101;
        }
        ++first;
    }
    if ((argc - first) % 2 != 0) {
        return 100;
    }
    install_log log;
    for (int i = first; i < argc; i += 2) {
        log.items.push_back({static_cast<log_item_kind>(std::wcstol(argv[i], nullptr, 10)), argv[i + 1], 0});
    }
    std::int32_t pending_dir_levels = -1;
    log.remove_items(pending_dir_levels, false);
    return pending_dir_levels;
}
