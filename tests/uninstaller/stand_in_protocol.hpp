#pragma once
// What the stand-in product and the tests that start it agree on: the
// environment variables that steer it and the names of its record's lines.

namespace wk_test::stand_in {

inline constexpr wchar_t record_variable[] = L"WK_STAND_IN_RECORD";
inline constexpr wchar_t mutex_variable[] = L"WK_STAND_IN_MUTEX";
inline constexpr wchar_t broadcast_variable[] = L"WK_STAND_IN_BROADCAST";
inline constexpr wchar_t exit_code_variable[] = L"WK_STAND_IN_EXIT_CODE";
inline constexpr wchar_t hold_variable[] = L"WK_STAND_IN_HOLD";

inline constexpr wchar_t broadcast_message[] = L"WkStandInBroadcast";

inline constexpr wchar_t command_line[] = L"command_line";
inline constexpr wchar_t mutex[] = L"mutex";
inline constexpr wchar_t priority_class[] = L"priority_class";
inline constexpr wchar_t startup_flags[] = L"startup_flags";
inline constexpr wchar_t show_window[] = L"show_window";
inline constexpr wchar_t process_id[] = L"process_id";

}  // namespace wk_test::stand_in
