#pragma once
// The record that the uninstaller hands to the deletion helper through a
// named file mapping: its own process, its file, and how many levels of the
// folders that hold it are left to remove once it has exited.

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The names by which the two programs meet: the uninstaller creates a file
// mapping named by the prefix and a decimal number, the first one free, and
// passes that name on the helper's command line; the helper sets the event
// once it has taken the record.
inline constexpr wchar_t delete_request_mapping_prefix[] = L"WkUninstallFileMappingObject";
inline constexpr wchar_t delete_request_event_name[] = L"WkDelExeEvent";

// Units of `module_path`, its terminating NUL included.
inline constexpr std::size_t delete_request_path_units = 260;

struct delete_request_t {
    // A handle of the uninstaller's process that grants only waiting on it,
    // inherited by the helper, so the same value is valid in both.
    HANDLE process;
    // The uninstaller's full path; every unit after the text is NUL.
    wchar_t module_path[delete_request_path_units];
    // -1: climb until a folder cannot be removed; otherwise the number of
    // folder levels, from the uninstaller's own folder upwards.
    std::int32_t pending_dir_levels;
};

// The shipped 32-bit programs speak 528 bytes; the 64-bit test target's
// handle is wider, which moves the fields after it and pads the end.
#if defined(_WIN64)
static_assert(offsetof(delete_request_t, process) == 0);
static_assert(offsetof(delete_request_t, module_path) == 8);
static_assert(offsetof(delete_request_t, pending_dir_levels) == 528);
static_assert(sizeof(delete_request_t) == 536);
#else
static_assert(offsetof(delete_request_t, process) == 0);
static_assert(offsetof(delete_request_t, module_path) == 4);
static_assert(offsetof(delete_request_t, pending_dir_levels) == 524);
static_assert(sizeof(delete_request_t) == 528);
#endif
