#pragma once
// What the stand-in deletion helper and the hand-off tests that carry it
// agree on: the environment variables that steer it, which it inherits from
// the uninstaller, and the names of its record's lines.

#include <windows.h>

namespace wk_test::handoff_stand_in {

// The file to write the record into.
inline constexpr wchar_t record_variable[] = L"WK_HANDOFF_STANDIN_RECORD";
// "die": end with died_exit_code without setting the hand-off event;
// "try-more": also try to end the uninstaller and to read its memory.
inline constexpr wchar_t mode_variable[] = L"WK_HANDOFF_STANDIN_MODE";
inline constexpr wchar_t die_mode[] = L"die";
inline constexpr wchar_t try_more_mode[] = L"try-more";
// The name of an event whose handle the uninstaller holds inheritable.
inline constexpr wchar_t foreign_variable[] = L"WK_HANDOFF_STANDIN_FOREIGN";

inline constexpr UINT died_exit_code = 3;
// What a record's handle that lets the stand-in end the uninstaller ends it
// with.
inline constexpr UINT end_exit_code = 0x7E57;

// Its command line and current folder.
inline constexpr wchar_t command_line[] = L"command_line";
inline constexpr wchar_t current_folder[] = L"current_folder";
// The record read from the mapping, in hexadecimal bytes.
inline constexpr wchar_t record[] = L"record";
// 1 when the record's handle names the process that started the stand-in.
inline constexpr wchar_t names_starter[] = L"names_starter";
// Its creation time, in 100 ns units since 1601.
inline constexpr wchar_t created[] = L"created";
// 1 when it can wait on the record's handle.
inline constexpr wchar_t waits[] = L"waits";
// 1 when it inherited a handle of the foreign event.
inline constexpr wchar_t foreign[] = L"foreign";
// With "try-more": 1 when reading the uninstaller's memory, and ending it,
// were refused.
inline constexpr wchar_t read_refused[] = L"read_refused";
inline constexpr wchar_t end_refused[] = L"end_refused";

}  // namespace wk_test::handoff_stand_in
