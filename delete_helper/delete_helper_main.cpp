#include "delete_helper/delete_helper.hpp"

#include "delete_helper/delete_request.hpp"

#include <windows.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstring>

namespace {

// About ten seconds for the uninstaller's file, one second per folder.
constexpr int file_delete_attempts = 101;
constexpr int folder_remove_attempts = 10;
constexpr DWORD retry_pause_ms = 100;

// The helper's own copy of the uninstaller's record; zero-filled until read.
struct request_copy {
    delete_request_t request{};
    bool read = false;
};

// Copies the record out of the mapping and closes the mapping again. A
// mapping that cannot be opened or mapped leaves the copy unread.
request_copy read_request(const wchar_t* mapping_name) {
    request_copy copy;
    const HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name);
    if (mapping != nullptr) {
        if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0); view != nullptr) {
            std::memcpy(&copy.request, view, sizeof copy.request);
            UnmapViewOfFile(view);
            copy.read = true;
        }
        CloseHandle(mapping);
    }
    // A record whose path fills its field without a terminator must not
    // lead the path functions past the field.
    copy.request.module_path[delete_request_path_units - 1] = L'\0';
    return copy;
}

// Lets the uninstaller go on and end; it waits for this on every run.
void release_uninstaller() {
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, delete_request_event_name);
    if (event != nullptr) {
        SetEvent(event);
        CloseHandle(event);
    }
}

// Calls `attempt` up to `attempts` times, pausing between two tries, until it
// succeeds; true when it did.
template <class Attempt>
bool retry(int attempts, Attempt attempt) {
    for (int tried = 1;; ++tried) {
        if (attempt()) {
            return true;
        }
        if (tried == attempts) {
            return false;
        }
        Sleep(retry_pause_ms);
    }
}

// The uninstaller's file, once its process has ended; a read-only attribute
// does not stop it. Whether it goes or stays, the folders are tried next.
void delete_uninstaller_file(const delete_request_t& request) {
    WaitForSingleObject(request.process, INFINITE);
    CloseHandle(request.process);
    SetFileAttributesW(request.module_path, FILE_ATTRIBUTE_NORMAL);
    retry(file_delete_attempts, [&] { return DeleteFileW(request.module_path) != FALSE; });
}

// Removes `levels` folders from the file's own folder upwards, shortening
// `path` in place; a negative count climbs until a folder stays. The climb
// ends at the first folder that cannot be removed.
void remove_folder_levels(wchar_t* path, std::int32_t levels) {
    while (levels != 0) {
        PathRemoveFileSpecW(path);
        if (!retry(folder_remove_attempts, [&] { return RemoveDirectoryW(path) != FALSE; })) {
            return;
        }
        --levels;
    }
}

// Has the system delete this program's file at the next restart.
void delete_own_file_at_restart() {
    wchar_t own_path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own_path, MAX_PATH);
    if (length != 0 && length < MAX_PATH) {
        MoveFileExW(own_path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
}

}  // namespace

int delete_helper_main(const wchar_t* mapping_name) {
    request_copy copy = read_request(mapping_name);
    release_uninstaller();
    if (copy.read) {
        delete_uninstaller_file(copy.request);
        remove_folder_levels(copy.request.module_path, copy.request.pending_dir_levels);
    }
    if (!spawn_self_delete_shell()) {
        delete_own_file_at_restart();
    }
    return 0;
}
