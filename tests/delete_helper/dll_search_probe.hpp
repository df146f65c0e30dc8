#pragma once
// What a DLL search probe reports: it loads the planted DLL beside its file
// in several ways and ends with one bit set in its exit code for every way
// that found the DLL.

inline constexpr wchar_t planted_dll_name[] = L"planted.dll";

enum dll_probe_load : unsigned {
    // By its bare name from a global of the wk start-up's priority.
    by_name_at_startup_priority = 1,
    // By its bare name from a global of default priority.
    by_name_at_default_priority = 2,
    // By its bare name from main, after the start-up.
    by_name_in_main = 4,
    // By its full path from main: the DLL itself can be loaded.
    by_full_path = 8,
};
