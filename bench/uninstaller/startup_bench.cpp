// Start-up cost of the uninstaller: from process creation until its main
// dialog is visible, against a minimal dialog program built the same way.
// Runs alternate, 20 each; the medians and their ratio are printed (the goal
// is at most 1.3). Run from the build folder:
//   scripts/wine-run build/wineprefix build/bench/startup_bench.exe
// The uninstaller is started from build/bin, with no product installed, and
// cancelled; nothing is removed.
#include "bench/support/bench_support.hpp"
#include "testkit/dialog_driver.hpp"
#include "testkit/second_process.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int rounds = 20;

std::filesystem::path this_folder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Milliseconds from the start of the program until its dialog is visible;
// the program is then cancelled and waited for. A negative time: it failed.
double time_to_dialog(const std::filesystem::path& program) {
    const auto start = std::chrono::steady_clock::now();
    const wk_test::second_process started(wk_test::program_file{program.wstring()});
    HWND dialog = nullptr;
    while (started.started() && dialog == nullptr && WaitForSingleObject(started.handle(), 0) == WAIT_TIMEOUT) {
        const std::vector<HWND> dialogs = wk_test::process_dialogs(started.id());
        if (dialogs.empty()) {
            Sleep(1);
        } else {
            dialog = dialogs.front();
        }
    }
    const auto shown = std::chrono::steady_clock::now();
    if (dialog != nullptr) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    started.wait(10000);
    return dialog == nullptr ? -1 : std::chrono::duration<double, std::milli>(shown - start).count();
}

}  // namespace

int main() {
    const std::filesystem::path uninstaller = this_folder().parent_path() / L"bin" / L"Uninstall.exe";
    const std::filesystem::path minimal = this_folder() / L"minimal_dialog.exe";
    std::vector<double> uninstaller_times;
    std::vector<double> minimal_times;
    for (int round = 0; round < rounds; ++round) {
        minimal_times.push_back(time_to_dialog(minimal));
        uninstaller_times.push_back(time_to_dialog(uninstaller));
    }
    if (*std::min_element(uninstaller_times.begin(), uninstaller_times.end()) < 0 ||
        *std::min_element(minimal_times.begin(), minimal_times.end()) < 0) {
        std::printf("a program did not show its dialog\n");
        return 1;
    }
    const double uninstaller_median = wk_bench::median(uninstaller_times);
    const double minimal_median = wk_bench::median(minimal_times);
    std::printf("start until the dialog is visible, median of %d runs each\n", rounds);
    std::printf("  Uninstall.exe       %8.1f ms\n", uninstaller_median);
    std::printf("  minimal dialog      %8.1f ms\n", minimal_median);
    std::printf("  ratio               %8.2f (goal: at most 1.30)\n", uninstaller_median / minimal_median);
    return 0;
}
