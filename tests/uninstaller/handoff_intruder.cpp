// Plays another program of the same user, one without administrator rights
// that can write where the helper's file lies:
//   handoff_intruder FILE REPORT
// It tries to put its own program in the place of FILE, the helper's written
// and locked file: by overwriting it, by renaming it away and by deleting it,
// each followed by a copy of itself at the name. REPORT gets one line per
// way, 1 when it changed the file that way, else 0; the exit code is 0.
// Started in the helper's place (its argument is then the mapping's name), it
// creates the file that intruder_marker_variable names and sets the hand-off
// event.
#include "delete_helper/delete_request.hpp"
#include "wk/core/unique_handle.hpp"

#include "tests/uninstaller/handoff_intruder.hpp"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

fs::path own_path() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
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

int intrude(const fs::path& file, const fs::path& report) {
    std::ofstream lines(report, std::ios::binary);
    lines << overwrite(file) << '\n' << rename_away(file) << '\n' << delete_and_replace(file) << '\n';
    return 0;
}

// In the helper's place: leaves its mark and lets the uninstaller go on.
int run_as_helper() {
    wchar_t marker[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(wk_test::intruder_marker_variable, marker, MAX_PATH);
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
