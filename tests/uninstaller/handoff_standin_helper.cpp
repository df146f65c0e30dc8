// Stands in for the deletion helper in the tests of the hand-off. Started by
// uninstall_app::finish with its quoted path and the mapping's name, it
// writes a report to the file that WK_HANDOFF_STANDIN_REPORT names, one UTF-16
// line each: its command line, its current folder, the record read from the
// mapping (hexadecimal bytes), the process id that the record's handle names
// here (0 when it is no valid handle here), and its own creation time (100 ns
// units since 1601). Then it sets the hand-off event and ends with 0;
// with WK_HANDOFF_STANDIN_MODE=die it ends with 3 without setting the event.
#include "delete_helper/delete_request.hpp"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::wstring environment_variable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// The record in the mapping, or zeros when it cannot be read.
delete_request_t read_record(const wchar_t* mapping_name) {
    delete_request_t record{};
    const HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name);
    if (mapping != nullptr) {
        if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0); view != nullptr) {
            std::memcpy(&record, view, sizeof record);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
    }
    return record;
}

std::wstring hexadecimal(const void* data, std::size_t size) {
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (const auto* byte = static_cast<const unsigned char*>(data); size-- != 0; ++byte) {
        text += digits[*byte >> 4];
        text += digits[*byte & 15];
    }
    return text;
}

ULONGLONG creation_time() {
    FILETIME created{};
    FILETIME unused{};
    GetProcessTimes(GetCurrentProcess(), &created, &unused, &unused, &unused);
    return ULARGE_INTEGER{{created.dwLowDateTime, created.dwHighDateTime}}.QuadPart;
}

std::wstring current_folder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

bool write_report(const std::wstring& path, const std::wstring& report) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(report.data(), sizeof(wchar_t), report.size(), file) == report.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 1;
    }
    const delete_request_t record = read_record(argv[1]);
    const std::wstring report =
        std::wstring(GetCommandLineW()) + L"\n" + current_folder() + L"\n" + hexadecimal(&record, sizeof record) +
        L"\n" + std::to_wstring(GetProcessId(record.process)) + L"\n" + std::to_wstring(creation_time()) + L"\n";
    if (!write_report(environment_variable(L"WK_HANDOFF_STANDIN_REPORT"), report)) {
        return 1;
    }
    if (environment_variable(L"WK_HANDOFF_STANDIN_MODE") == L"die") {
        return 3;
    }
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, delete_request_event_name);
    if (event == nullptr) {
        return 1;
    }
    SetEvent(event);
    CloseHandle(event);
    return 0;
}
