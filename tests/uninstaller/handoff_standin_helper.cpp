// Stands in for the deletion helper in the tests of the hand-off. Started by
// uninstall_app::finish with its quoted path and the mapping's name, it
// writes a record of what it was given and of what the record's handle lets
// it do (handoff_standin_protocol.hpp names the lines and the settings it
// takes from its environment). Then it sets the hand-off event and ends with
// 0; in the "die" mode it ends without setting the event.
#include "delete_helper/delete_request.hpp"
#include "wk/core/unique_handle.hpp"

#include "testkit/parent_process.hpp"
#include "tests/uninstaller/handoff_standin_protocol.hpp"
#include "tests/uninstaller/stand_in_record.hpp"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

namespace protocol = wk_test::handoff_stand_in;

// Mapped at this address in every process, so that reading it fails only
// for want of the right.
const void* const shared_user_data = reinterpret_cast<const void*>(0x7FFE0000);
// The handles that a process of these tests holds lie far below this value.
constexpr std::uintptr_t handle_values_scanned = 0x4000;

std::wstring environment_variable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// The record in the mapping, or zeros when it cannot be read.
delete_request_t read_request(const wchar_t* mapping_name) {
    delete_request_t request{};
    const wk::unique_handle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name));
    if (mapping) {
        if (const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0); view != nullptr) {
            std::memcpy(&request, view, sizeof request);
            UnmapViewOfFile(view);
        }
    }
    return request;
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

// Whether two handles name one object. Windows 10 brought the call, so it
// is looked up where it lives.
bool same_object(HANDLE first, HANDLE second) {
    using compare_t = BOOL(WINAPI*)(HANDLE, HANDLE);
    static const auto compare = reinterpret_cast<compare_t>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CompareObjectHandles")));
    return compare != nullptr && compare(first, second);
}

bool names_starter(HANDLE process) {
    const wk::unique_handle starter(OpenProcess(SYNCHRONIZE, FALSE, wk_test::parent_process_id()));
    return starter && same_object(process, starter.get());
}

// Whether a handle value other than `own` names the object that `own` names.
bool held_twice(HANDLE own) {
    for (std::uintptr_t value = 4; value < handle_values_scanned; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (handle != own && same_object(handle, own)) {
            return true;
        }
    }
    return false;
}

// Whether this process inherited a handle of the named event.
bool inherited(const std::wstring& event_name) {
    const wk::unique_handle own(OpenEventW(SYNCHRONIZE, FALSE, event_name.c_str()));
    return own && held_twice(own.get());
}

bool refused(BOOL succeeded) {
    return !succeeded && GetLastError() == ERROR_ACCESS_DENIED;
}

wk_test::stand_in_record record_of(const delete_request_t& request, bool try_more) {
    wk_test::stand_in_record record;
    record.set(protocol::command_line, GetCommandLineW());
    record.set(protocol::current_folder, current_folder());
    record.set(protocol::record, hexadecimal(&request, sizeof request));
    record.set_flag(protocol::names_starter, names_starter(request.process));
    record.set(protocol::created, std::to_wstring(creation_time()));
    record.set_flag(protocol::waits, WaitForSingleObject(request.process, 0) == WAIT_TIMEOUT);
    record.set_flag(protocol::foreign, inherited(environment_variable(protocol::foreign_variable)));
    if (try_more) {
        char byte = 0;
        record.set_flag(protocol::read_refused,
                        refused(ReadProcessMemory(request.process, shared_user_data, &byte, sizeof byte, nullptr)));
        record.set_flag(protocol::end_refused, refused(TerminateProcess(request.process, protocol::end_exit_code)));
    }
    return record;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 1;
    }
    const std::wstring mode = environment_variable(protocol::mode_variable);
    const delete_request_t request = read_request(argv[1]);
    if (!record_of(request, mode == protocol::try_more_mode).write(environment_variable(protocol::record_variable))) {
        return 1;
    }
    if (mode == protocol::die_mode) {
        return protocol::died_exit_code;
    }
    const wk::unique_handle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, delete_request_event_name));
    return event && SetEvent(event.get()) ? 0 : 1;
}
