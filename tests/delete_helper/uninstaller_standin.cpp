// Stands in for the uninstaller at its hand-off, for the deletion helper's
// tests:
//   uninstaller_standin MODE HELPER FILE LEVELS REPORT READY_EVENT QUIT_EVENT
// It publishes a delete_request_t naming this process, FILE and LEVELS in a
// file mapping of its own, creates the hand-off event, starts HELPER
// (with its folder as current folder) with the mapping's name, and waits
// until the event is set or the helper ends, at most 8 seconds (less than
// the test waits for this program to be ready). MODE:
//   record        the record as the uninstaller writes it;
//   missing       no mapping: the helper gets a name that nothing holds;
//   unterminated  FILE fills the path field but its last unit, which is
//                 not NUL either (FILE must be 259 units long).
// Then it closes its mapping and writes REPORT, three lines: 1 when the
// event was set (else 0); 1 when the mapping could still be opened after
// this process closed its handle (else 0); the helper's process handle,
// duplicated into the process that started this one. It signals READY_EVENT
// and stays until QUIT_EVENT. Exit code 0, or 1 when a step failed.
#include "delete_helper/delete_request.hpp"

#include "testkit/parent_process.hpp"
#include "testkit/second_process.hpp"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The process that started this one, with the right to receive a handle.
HANDLE open_parent() {
    return OpenProcess(PROCESS_DUP_HANDLE, FALSE, wk_test::parent_process_id());
}

bool fill_request(delete_request_t& request, std::wstring_view mode, std::wstring_view file, int levels) {
    std::memset(&request, 0, sizeof request);
    if (file.size() >= delete_request_path_units ||
        (mode == L"unterminated" && file.size() != delete_request_path_units - 1)) {
        return false;
    }
    file.copy(request.module_path, file.size());
    if (mode == L"unterminated") {
        request.module_path[delete_request_path_units - 1] = L'X';
    }
    request.process = OpenProcess(SYNCHRONIZE, TRUE, GetCurrentProcessId());
    request.pending_dir_levels = levels;
    return request.process != nullptr;
}

HANDLE publish(const delete_request_t& request, const std::wstring& name) {
    const HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof request, name.c_str());
    void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
    if (view == nullptr) {
        return nullptr;
    }
    std::memcpy(view, &request, sizeof request);
    UnmapViewOfFile(view);
    return mapping;
}

HANDLE start_helper(const std::wstring& helper, const std::wstring& mapping_name) {
    std::wstring command = L"\"" + helper + L"\" " + mapping_name;
    const std::wstring folder = helper.substr(0, helper.find_last_of(L'\\'));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, folder.c_str(),
                        &startup, &info)) {
        return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 8) {
        return 1;
    }
    const std::wstring_view mode = argv[1];
    delete_request_t request;
    if (!fill_request(request, mode, argv[3], std::stoi(argv[4]))) {
        return 1;
    }
    const std::wstring mapping_name = L"WkDeleteHelperTest." + std::to_wstring(GetCurrentProcessId());
    HANDLE mapping = nullptr;
    if (mode != L"missing" && (mapping = publish(request, mapping_name)) == nullptr) {
        return 1;
    }
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, delete_request_event_name);
    if (event == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        return 1;
    }
    const HANDLE helper = start_helper(argv[2], mapping_name);
    if (helper == nullptr) {
        return 1;
    }
    const HANDLE either[] = {event, helper};
    const bool event_set = WaitForMultipleObjects(2, either, FALSE, 8000) == WAIT_OBJECT_0;
    if (mapping != nullptr) {
        CloseHandle(mapping);
    }
    const HANDLE left_open = OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name.c_str());
    if (left_open != nullptr) {
        CloseHandle(left_open);
    }

    const HANDLE parent = open_parent();
    HANDLE helper_in_parent = nullptr;
    DuplicateHandle(GetCurrentProcess(), helper, parent, &helper_in_parent, 0, FALSE, DUPLICATE_SAME_ACCESS);
    CloseHandle(parent);
    CloseHandle(helper);
    CloseHandle(event);
    {
        std::ofstream report(argv[5]);
        report << (event_set ? 1 : 0) << '\n'
               << (left_open != nullptr ? 1 : 0) << '\n'
               << reinterpret_cast<std::uintptr_t>(helper_in_parent) << '\n';
        if (!report.good() || helper_in_parent == nullptr) {
            return 1;
        }
    }
    wk_test::signal_ready_and_wait_for_quit(argv[6], argv[7]);
    return 0;
}
