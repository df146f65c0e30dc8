// The finish step: this program's own file and the folders that held it
// cannot go while it runs, so it hands them to the deletion helper that it
// carries in its resources, and ends once the helper has taken the request.
#include "uninstaller/uninstall_app.hpp"

#include "delete_helper/delete_request.hpp"
#include "resources/resource_ids.h"
#include "uninstaller/helper_file.hpp"
#include "uninstaller/helper_start.hpp"
#include "wk/core/errors.hpp"
#include "wk/core/unique_handle.hpp"
#include "wk/fs/known_folders.hpp"
#include "wk/fs/program_path.hpp"
#include "wk/streams/bzip2.hpp"
#include "wk/streams/resource_stream.hpp"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int mapping_name_count = 10000;
// Another hand-off's event is waited out for about five seconds.
constexpr int event_attempts = 50;
constexpr DWORD event_retry_pause_ms = 100;

// The helper executable, unpacked from the resources; empty when the
// resource is missing or empty or cannot be unpacked.
std::vector<std::byte> unpack_helper() {
    wk::imemstream resource =
        wk::open_resource_stream(MAKEINTRESOURCEW(RT_DELETE_HELPER), MAKEINTRESOURCEW(IDR_DELETE_HELPER));
    try {
        const auto [data, size] = resource.rdbuf()->data_span();
        if (size == 0) {
            wk::throw_logic_error();
        }
        wk::memstream helper = wk::bzip2_decompress(data, size);
        const auto [bytes, length] = helper.rdbuf()->data_span();
        const auto* first = reinterpret_cast<const std::byte*>(bytes);
        return std::vector<std::byte>(first, first + length);
    } catch (const std::exception&) {
        return {};
    }
}

// The helper's file in the system's temporary folder, written and then
// locked with its bytes checked; null when it cannot be written there or
// does not hold what was written (another program changed it in between),
// and no file of this step is left then.
std::unique_ptr<helper_file> write_helper_file(std::span<const std::byte> helper) {
    try {
        auto file = std::make_unique<helper_file>(wk::system_temp_folder(), helper);
        if (!file->lock_and_verify(helper)) {
            return nullptr;
        }
        return file;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The record for the helper: this process, by a handle that the helper
// inherits and may only wait on, this program's file and the folder levels
// left to remove. False when the path does not fit the record (a cut path
// would name another file and other folders) or the handle cannot be opened.
bool fill_request(delete_request_t& request, std::int32_t pending_dir_levels) {
    std::memset(&request, 0, sizeof request);
    const std::wstring path = wk::program_path().native();
    if (path.size() >= delete_request_path_units) {
        return false;
    }
    path.copy(request.module_path, path.size());
    // Never closed: it must stay valid in the helper until this process ends.
    request.process = OpenProcess(SYNCHRONIZE, TRUE, GetCurrentProcessId());
    request.pending_dir_levels = pending_dir_levels;
    return request.process != nullptr;
}

// Whether no object of the session bears the name. A mapping that cannot be
// opened because the name is another kind of object, or because its owner
// denies access, is taken all the same.
bool name_is_free(const std::wstring& name) {
    const wk::unique_handle taken(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    return !taken && GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Whether creating a mapping failed because another object holds the name:
// a mapping made meanwhile, another kind of object, or one that denies access.
bool name_taken(DWORD error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED;
}

bool write_request(const wk::unique_handle& mapping, const delete_request_t& request) {
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == nullptr) {
        return false;
    }
    std::memcpy(view, &request, sizeof request);
    FlushViewOfFile(view, 0);
    UnmapViewOfFile(view);
    return true;
}

// The record in a new mapping named by the prefix and the first number whose
// name nobody holds, and that name; empty when every number is taken or the
// mapping cannot be made or written.
std::pair<wk::unique_handle, std::wstring> publish_request(const delete_request_t& request) {
    for (int n = 0; n < mapping_name_count; ++n) {
        std::wstring name = delete_request_mapping_prefix + std::to_wstring(n);
        if (!name_is_free(name)) {
            continue;
        }
        const HANDLE created =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof request, name.c_str());
        const DWORD error = GetLastError();
        wk::unique_handle mapping(created);
        if (mapping && error != ERROR_ALREADY_EXISTS) {
            if (!write_request(mapping, request)) {
                break;
            }
            return {std::move(mapping), std::move(name)};
        }
        if (!name_taken(error)) {
            break;
        }
    }
    return {};
}

// The hand-off event, created new. While another hand-off's event exists,
// this tries again every 100 ms for about five seconds; empty after that, or
// when it cannot be created.
wk::unique_handle create_handoff_event() {
    for (int attempt = 1;; ++attempt) {
        const HANDLE created = CreateEventW(nullptr, TRUE, FALSE, delete_request_event_name);
        const DWORD error = GetLastError();
        wk::unique_handle event(created);
        if (!event || error != ERROR_ALREADY_EXISTS) {
            return event;
        }
        event.reset();
        if (attempt == event_attempts) {
            return {};
        }
        Sleep(event_retry_pause_ms);
    }
}

// Waits until the helper has taken the record, or has ended without; true
// when it took it.
bool wait_for_helper(const wk::unique_handle& event, const wk::unique_handle& helper) {
    const HANDLE either[] = {event.get(), helper.get()};
    return WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
}

}  // namespace

bool uninstall_app::finish() {
    const std::vector<std::byte> helper = unpack_helper();
    if (helper.empty()) {
        return false;
    }
    delete_request_t request;
    if (!fill_request(request, pending_dir_levels)) {
        return false;
    }
    const auto [mapping, mapping_name] = publish_request(request);
    if (!mapping) {
        return false;
    }
    // Made before the file is written: no checked file waits on the disk
    // while another hand-off's event is waited out.
    const wk::unique_handle event = create_handoff_event();
    if (!event) {
        return false;
    }
    const std::unique_ptr<helper_file> file = write_helper_file(helper);
    if (!file) {
        return false;
    }
    const wk::unique_handle started = start_helper(*file, mapping_name, request.process);
    if (!started || !wait_for_helper(event, started)) {
        return false;
    }
    file->hand_over();
    return true;
}
