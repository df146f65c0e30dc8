// The finish step: this program's own file and the folders that held it
// cannot go while it runs, so it hands them to the deletion helper that it
// carries in its resources, and ends once the helper has taken the request.
#include "uninstaller/uninstall_app.hpp"

#include "delete_helper/delete_request.hpp"
#include "resources/resource_ids.h"
#include "wk/core/errors.hpp"
#include "wk/core/unique_handle.hpp"
#include "wk/fs/program_path.hpp"
#include "wk/fs/unique_name.hpp"
#include "wk/streams/bzip2.hpp"
#include "wk/streams/resource_stream.hpp"
#include "wk/txtf/stream.hpp"

#include <windows.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

// Closes the mapping and the event when the step leaves early.
using handle_guard = wk::unique_handle;

namespace {

constexpr wchar_t helper_file_pattern[] = L"wk-%%%%%.tmp";
constexpr wchar_t mapping_name_prefix[] = L"WkUninstallFileMappingObject";
constexpr int mapping_name_count = 10000;
constexpr wchar_t handoff_event_name[] = L"WkDelExeEvent";
// Another hand-off's event is waited out for about five seconds.
constexpr int event_attempts = 50;
constexpr DWORD event_retry_pause_ms = 100;
// Draws of a new name when an entry appears at the drawn one before it is
// created; only a folder that something keeps filling runs out of them.
constexpr int create_attempts = 100;

// The helper's file in the temporary folder, deleted on destruction unless
// the helper has taken it over (it deletes itself).
class helper_file {
public:
    helper_file() = default;
    explicit helper_file(std::filesystem::path path) : path_(std::move(path)) {}
    helper_file(helper_file&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    helper_file& operator=(helper_file&&) = delete;
    ~helper_file() {
        if (!path_.empty()) {
            DeleteFileW(path_.c_str());
        }
    }

    const std::filesystem::path& path() const { return path_; }
    void hand_over() { path_.clear(); }

private:
    std::filesystem::path path_;
};

// Creates a file of a new name from the pattern in the temporary folder and
// opens it for writing, shared with everyone. The file is always created
// new: an entry that appears at the drawn name is never opened, truncated or
// followed, and another name is drawn instead.
int create_helper_file(std::filesystem::path& path) {
    for (int attempt = 0; attempt < create_attempts; ++attempt) {
        path = wk::make_unique_temp_path(helper_file_pattern);
        const int descriptor = _wsopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL, _SH_DENYNO,
                                       _S_IREAD | _S_IWRITE);
        if (descriptor >= 0) {
            return descriptor;
        }
        if (errno != EEXIST) {
            wk::throw_win32_error(static_cast<int>(_doserrno));
        }
    }
    wk::throw_win32_error(ERROR_FILE_EXISTS);
}

// Unpacks the helper from the resources into a new temporary file. Empty when
// the resource is missing or empty, cannot be unpacked, or the file cannot be
// written and closed without error; no file is left behind then.
helper_file write_helper_file() {
    wk::imemstream resource =
        wk::open_resource_stream(MAKEINTRESOURCEW(RT_DELETE_HELPER), MAKEINTRESOURCEW(IDR_DELETE_HELPER));
    try {
        const auto [data, size] = resource.rdbuf()->data_span();
        if (size == 0) {
            wk::throw_logic_error();
        }
        wk::memstream helper = wk::bzip2_decompress(data, size);
        std::filesystem::path path;
        const int descriptor = create_helper_file(path);
        helper_file file(path);
        std::ofstream out;
        wk::txtf::details::adopt_descriptor(*out.rdbuf(), descriptor, std::ios_base::out | std::ios_base::binary);
        out << helper.rdbuf();
        // The last bytes reach the file on closing: only a clean close
        // counts as written.
        out.close();
        if (out.fail()) {
            return {};
        }
        return file;
    } catch (const std::exception&) {
        return {};
    }
}

// The record for the helper: this process, by a handle that the helper
// inherits, this program's file and the folder levels left to remove. False
// when the path does not fit the record (a cut path would name another file
// and other folders) or the handle cannot be opened.
bool fill_request(delete_request_t& request, std::int32_t pending_dir_levels) {
    std::memset(&request, 0, sizeof request);
    const std::wstring path = wk::program_path().native();
    if (path.size() >= delete_request_path_units) {
        return false;
    }
    path.copy(request.module_path, path.size());
    // Never closed: it must stay valid in the helper until this process ends.
    request.process = OpenProcess(PROCESS_ALL_ACCESS, TRUE, GetCurrentProcessId());
    request.pending_dir_levels = pending_dir_levels;
    return request.process != nullptr;
}

// The first mapping name that no mapping has yet; empty when all are taken.
std::wstring free_mapping_name() {
    for (int n = 0; n < mapping_name_count; ++n) {
        std::wstring name = mapping_name_prefix + std::to_wstring(n);
        const handle_guard taken(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
        if (!taken) {
            return name;
        }
    }
    return {};
}

// A new mapping of that name holding the record; empty on failure, or when
// another process created the name meanwhile.
handle_guard publish_request(const delete_request_t& request, const std::wstring& name) {
    const HANDLE created =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof request, name.c_str());
    const DWORD error = GetLastError();
    handle_guard mapping(created);
    if (!mapping || error == ERROR_ALREADY_EXISTS) {
        return {};
    }
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == nullptr) {
        return {};
    }
    std::memcpy(view, &request, sizeof request);
    FlushViewOfFile(view, 0);
    UnmapViewOfFile(view);
    return mapping;
}

// The hand-off event, created new. While another hand-off's event exists,
// this tries again every 100 ms for about five seconds; empty after that, or
// when it cannot be created.
handle_guard create_handoff_event() {
    for (int attempt = 1;; ++attempt) {
        const HANDLE created = CreateEventW(nullptr, TRUE, FALSE, handoff_event_name);
        const DWORD error = GetLastError();
        handle_guard event(created);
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

// Starts the helper from its file with the mapping name, in the folder of its
// file, passing on the inheritable handle of this process; the helper's
// process handle, or empty when it cannot be started.
handle_guard start_helper(const std::filesystem::path& file, const std::wstring& mapping_name) {
    std::wstring command_line = L"\"" + file.native() + L"\" " + mapping_name;
    const std::wstring folder = file.parent_path().native();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION helper{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                        folder.c_str(), &startup, &helper)) {
        return {};
    }
    CloseHandle(helper.hThread);
    return handle_guard(helper.hProcess);
}

// Waits until the helper has taken the record, or has ended without; true
// when it took it.
bool wait_for_helper(const handle_guard& event, const handle_guard& helper) {
    const HANDLE either[] = {event.get(), helper.get()};
    return WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
}

}  // namespace

bool uninstall_app::finish() {
    helper_file file = write_helper_file();
    if (file.path().empty()) {
        return false;
    }
    delete_request_t request;
    if (!fill_request(request, pending_dir_levels)) {
        return false;
    }
    const std::wstring mapping_name = free_mapping_name();
    if (mapping_name.empty()) {
        return false;
    }
    const handle_guard mapping = publish_request(request, mapping_name);
    if (!mapping) {
        return false;
    }
    const handle_guard event = create_handoff_event();
    if (!event) {
        return false;
    }
    const handle_guard helper = start_helper(file.path(), mapping_name);
    if (!helper || !wait_for_helper(event, helper)) {
        return false;
    }
    file.hand_over();
    return true;
}
