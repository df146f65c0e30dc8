// The whole uninstallation of a sample installation of 20,000 files, from the
// user's Yes to the uninstaller's exit, against a plain loop of DeleteFileW
// and RemoveDirectoryW over the same logged items, last to first, on a fresh
// installation each time. Rounds alternate; the medians and their ratio are
// printed (the goal is at most 1.15). Run by hand, alone, from the build
// folder (it installs into the prefix's temporary folder and uses the
// product's fixed registry keys):
//   scripts/wine-run build/wineprefix build/bench/uninstall_bench.exe [ROUNDS]

#include "bench/support/bench_support.hpp"
#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/receipt.hpp"
#include "testkit/second_process.hpp"
#include "testkit/uninstaller_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int installed_files = 20000;

using wk_bench::median;
using wk_bench::seconds_of;

std::filesystem::path bin_folder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path().parent_path() / L"bin";
}

// A fresh sample installation below the root; its receipt's items.
std::vector<sample::receipt_item> install(const std::filesystem::path& root) {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root);
    const std::filesystem::path receipt = root / L"receipt.txt";
    const wk_test::second_process installer(
        wk_test::program_file{(bin_folder() / L"planora_sample_installer.exe").wstring()},
        L"--root \"" + root.wstring() + L"\" --receipt \"" + receipt.wstring() + L"\" --files " +
            std::to_wstring(installed_files));
    if (installer.wait(600000) != 0) {
        return {};
    }
    return sample::read_receipt(receipt);
}

// Seconds from the confirmation to the uninstaller's exit; negative when the
// run could not be driven.
double time_uninstaller(const std::filesystem::path& uninstaller) {
    const wk_test::second_process program(wk_test::program_file{uninstaller.wstring()});
    const HWND dialog = wk_test::wait_for_main_dialog(program.id());
    if (dialog == nullptr) {
        return -1;
    }
    wk_test::press(dialog, IDOK);
    const HWND confirmation = wk_test::wait_for_message_box(program.id());
    if (confirmation == nullptr) {
        return -1;
    }
    bool ended = false;
    const double seconds = seconds_of([&] {
        wk_test::press(confirmation, IDYES);
        ended = program.wait(600000) != STILL_ACTIVE;
    });
    return ended ? seconds : -1;
}

// Seconds of the plain loop over the same items, last to first.
double time_plain_loop(const std::vector<sample::receipt_item>& items) {
    return seconds_of([&] {
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (item->kind == log_kind::folder) {
                RemoveDirectoryW(item->path.c_str());
            } else if (names_path(item->kind)) {
                DeleteFileW(item->path.c_str());
            }
        }
    });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 5;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / L"wk_uninstall_bench";
    std::vector<double> uninstaller_times;
    std::vector<double> loop_times;
    std::size_t items = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<sample::receipt_item> installed = install(root);
        const auto uninstaller = std::find_if(installed.begin(), installed.end(), [](const auto& item) {
            return item.path.filename() == L"Uninstall.exe";
        });
        if (uninstaller == installed.end()) {
            std::printf("the sample installation failed\n");
            return 1;
        }
        items = installed.size();
        const double seconds = time_uninstaller(uninstaller->path);
        if (seconds < 0) {
            std::printf("the uninstaller could not be driven\n");
            return 1;
        }
        uninstaller_times.push_back(seconds);
        // The deletion helper finishes on its own after the uninstaller's exit.
        wk_test::wait_until([&] { return !std::filesystem::exists(uninstaller->path); }, 30000);
        loop_times.push_back(time_plain_loop(install(root)));
        std::printf("round %d: uninstaller %.3f s, plain loop %.3f s\n", round + 1, uninstaller_times.back(),
                    loop_times.back());
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    const double uninstaller_median = median(uninstaller_times);
    const double loop_median = median(loop_times);
    std::printf("whole uninstallation of %zu logged items, median of %d rounds each\n", items, rounds);
    std::printf("  uninstaller (Yes to exit)  %8.3f s  %6.1f us per item\n", uninstaller_median,
                uninstaller_median * 1e6 / static_cast<double>(items));
    std::printf("  plain loop                 %8.3f s  %6.1f us per item\n", loop_median,
                loop_median * 1e6 / static_cast<double>(items));
    std::printf("  ratio                      %8.2f (goal: at most 1.15)\n", uninstaller_median / loop_median);
    return 0;
}
