// Plays another program of the same user during the hand-off, one without
// administrator rights that can write the temporary folder:
//   handoff_intruder TEMP_FOLDER REPORT
// It holds the hand-off event, so that the uninstaller waits, until the
// helper's file "wk-*.tmp" has appeared in TEMP_FOLDER and the record's
// mapping exists (at most 20 seconds). Then it tries to put its own program
// in the file's place: by overwriting it, by renaming it away and by deleting
// it, each followed by a copy of itself at the name. REPORT gets one line per
// way, 1 when it changed the file that way, else 0. Then it lets the event go
// and ends with 0 (1 when the file or the mapping never appeared).
// Started by the uninstaller in the helper's place (its argument is then the
// mapping's name), it creates the file that WK_INTRUDER_MARKER names and sets
// the event.
#include "delete_helper/delete_request.hpp"
#include "wk/core/unique_handle.hpp"

#include "testkit/wait.hpp"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path own_path() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The first "wk-*.tmp" entry of the folder; empty when there is none.
fs::path helper_file(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::wstring name = entry.path().filename().native();
        if (name.starts_with(L"wk-") && name.ends_with(L".tmp")) {
            return entry.path();
        }
    }
    return {};
}

bool mapping_exists() {
    const wk::unique_handle mapping(
        OpenFileMappingW(FILE_MAP_READ, FALSE, (delete_request_mapping_prefix + std::wstring(L"0")).c_str()));
    return static_cast<bool>(mapping);
}

bool overwrite(const fs::path& file) {
    return CopyFileW(own_path().c_str(), file.c_str(), FALSE) != FALSE;
}

bool rename_away(const fs::path& file) {
    return MoveFileExW(file.c_str(), (file.native() + L".old").c_str(), 0) != FALSE && overwrite(file);
}

bool delete_and_replace(const fs::path& file) {
    return DeleteFileW(file.c_str()) != FALSE && overwrite(file);
}

int intrude(const fs::path& temp_folder, const fs::path& report) {
    const wk::unique_handle event(CreateEventW(nullptr, TRUE, FALSE, delete_request_event_name));
    fs::path file;
    if (!event ||
        !wk_test::wait_until([&] { return !(file = helper_file(temp_folder)).empty() && mapping_exists(); }, 20000)) {
        return 1;
    }
    std::ofstream lines(report, std::ios::binary);
    lines << overwrite(file) << '\n' << rename_away(file) << '\n' << delete_and_replace(file) << '\n';
    return 0;
}

// In the helper's place: leaves its mark and lets the uninstaller go on.
int run_as_helper() {
    wchar_t marker[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"WK_INTRUDER_MARKER", marker, MAX_PATH);
    if (length != 0 && length < MAX_PATH) {
        std::ofstream(fs::path(marker)) << "ran";
    }
    const wk::unique_handle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, delete_request_event_name));
    SetEvent(event.get());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring_view(argv[1]).starts_with(delete_request_mapping_prefix)) {
        return run_as_helper();
    }
    return argc == 3 ? intrude(argv[1], argv[2]) : 1;
}
