// Start-up cost of the uninstaller: from process creation until its main
// dialog is visible, against a minimal dialog program built the same way.
// Runs alternate, 20 each; the medians and their ratio are printed (the goal
// is at most 1.3). Run from the build folder:
//   scripts/wine-run build/wineprefix build/bench/startup_bench.exe
// The uninstaller is started from build/bin, with no product installed, and
// cancelled; nothing is removed.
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

struct found_window {
    DWORD process_id;
    HWND window;
};

BOOL CALLBACK find_visible_dialog(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<found_window*>(context);
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    wchar_t class_name[16] = {};
    GetClassNameW(window, class_name, 16);
    if (process_id == search->process_id && IsWindowVisible(window) && std::wstring(class_name) == L"#32770") {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds from the start of the program until its dialog is visible;
// the program is then cancelled and waited for. A negative time: it failed.
double time_to_dialog(const std::filesystem::path& program) {
    std::wstring command = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        return -1;
    }
    found_window search{info.dwProcessId, nullptr};
    while (search.window == nullptr && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
        EnumWindows(find_visible_dialog, reinterpret_cast<LPARAM>(&search));
        if (search.window == nullptr) {
            Sleep(1);
        }
    }
    const auto shown = std::chrono::steady_clock::now();
    if (search.window != nullptr) {
        PostMessageW(search.window, WM_COMMAND, IDCANCEL, 0);
    }
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return search.window == nullptr ? -1 : std::chrono::duration<double, std::milli>(shown - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    const double uninstaller_median = median(uninstaller_times);
    const double minimal_median = median(minimal_times);
    std::printf("start until the dialog is visible, median of %d runs each\n", rounds);
    std::printf("  Uninstall.exe       %8.1f ms\n", uninstaller_median);
    std::printf("  minimal dialog      %8.1f ms\n", minimal_median);
    std::printf("  ratio               %8.2f (goal: at most 1.30)\n", uninstaller_median / minimal_median);
    return 0;
}
