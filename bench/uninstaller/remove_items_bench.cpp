// The removal of logged items against the cheapest removal there is: a
// generated installation of 20,000 files of 1 KiB in 200 folders, logged as
// an installer logs it (the folders first, then the files), removed once by
// install_log::remove_items and once by a plain loop of DeleteFileW and
// RemoveDirectoryW over the same paths in reverse order. Each round makes a
// fresh copy of the tree for each side, and the side that goes first
// alternates; the medians count, and beside them the median of the rounds'
// own ratios, which a load that drifts between rounds moves less.
//   remove_items_bench [FOLDER]
// builds the installations in FOLDER (under Wine, for instance a memory file
// system through Z:), by default in the temporary folder.
#include "bench/support/bench_support.hpp"
#include "uninstaller/install_log.hpp"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using wk_bench::median;
using wk_bench::seconds_of;

constexpr int folder_count = 200;
constexpr int files_per_folder = 100;
constexpr DWORD file_size = 1024;
constexpr int rounds = 9;

std::wstring numbered(const wchar_t* stem, int number) {
    wchar_t digits[8];
    std::swprintf(digits, 8, L"%03d", number);
    return stem + std::wstring(digits);
}

// The installation's log: its root folder and every folder, then every file.
std::vector<log_item> installation_items(const std::filesystem::path& root) {
    std::vector<log_item> items;
    items.push_back({0, root.native(), 0});
    for (int folder = 0; folder < folder_count; ++folder) {
        items.push_back({0, (root / numbered(L"folder ", folder)).native(), 0});
    }
    for (int folder = 0; folder < folder_count; ++folder) {
        for (int file = 0; file < files_per_folder; ++file) {
            items.push_back(
                {1, (root / numbered(L"folder ", folder) / (numbered(L"file ", file) + L".dat")).native(), 0});
        }
    }
    return items;
}

// Makes the installation the items describe; false when something failed.
bool install(const std::vector<log_item>& items) {
    static const std::vector<char> content(file_size, 'x');
    for (const log_item& item : items) {
        if (item.kind == log_kind::folder) {
            if (!CreateDirectoryW(item.path.c_str(), nullptr)) {
                return false;
            }
            continue;
        }
        const HANDLE file = CreateFileW(item.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        DWORD written = 0;
        const bool ok = WriteFile(file, content.data(), file_size, &written, nullptr) && written == file_size;
        CloseHandle(file);
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path base = std::filesystem::path(argc > 1 ? argv[1] : temp) /
                                       (L"wk_remove_items_bench_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(base);

    struct side {
        const char* name;
        std::function<void(std::vector<log_item>&)> remove;
        std::vector<double> seconds;
    };
    side sides[] = {
        {"install_log::remove_items",
         [](std::vector<log_item>& items) {
             install_log log;
             log.items = std::move(items);
             std::int32_t pending_dir_levels = -1;
             log.remove_items(pending_dir_levels, false);
         },
         {}},
        {"DeleteFileW/RemoveDirectoryW loop",
         [](std::vector<log_item>& items) {
             for (auto item = items.crbegin(); item != items.crend(); ++item) {
                 if (item->kind == log_kind::folder) {
                     RemoveDirectoryW(item->path.c_str());
                 } else {
                     DeleteFileW(item->path.c_str());
                 }
             }
         },
         {}},
    };

    std::size_t item_count = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            side& current = sides[(round + turn) % 2];
            const std::filesystem::path root =
                base / (L"round " + std::to_wstring(round) + L" turn " + std::to_wstring(turn));
            std::vector<log_item> items = installation_items(root);
            item_count = items.size();
            if (!install(items)) {
                std::printf("could not make the installation in %ls\n", root.c_str());
                return 1;
            }
            current.seconds.push_back(seconds_of([&] { current.remove(items); }));
            if (GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) {
                std::printf("%s left the installation behind\n", current.name);
                return 1;
            }
        }
    }
    std::filesystem::remove(base);

    std::printf("installation: %d folders of %d files of %lu bytes, %zu logged items (%d rounds, alternating)\n",
                folder_count, files_per_folder, file_size, item_count, rounds);
    for (const side& s : sides) {
        const double seconds = median(s.seconds);
        std::printf("%-36s median %8.1f ms  %6.2f us per item  (rounds:", s.name, seconds * 1e3,
                    seconds * 1e6 / static_cast<double>(item_count));
        for (const double round_seconds : s.seconds) {
            std::printf(" %.0f", round_seconds * 1e3);
        }
        std::printf(" ms)\n");
    }
    std::vector<double> round_ratios;
    for (int round = 0; round < rounds; ++round) {
        round_ratios.push_back(sides[0].seconds[round] / sides[1].seconds[round]);
    }
    std::printf("ratio of the medians: %.3f, median of the rounds' ratios: %.3f (goal: at most 1.10)\n",
                median(sides[0].seconds) / median(sides[1].seconds), median(round_ratios));
    return 0;
}
