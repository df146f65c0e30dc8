#pragma once
// What handoff_intruder and the tests that start it agree on.

namespace wk_test {

// The program of another user's program, which would leave its mark in the
// file this variable names if it ever ran in the helper's place.
inline constexpr wchar_t intruder_program[] = L"handoff_intruder.exe";
inline constexpr wchar_t intruder_marker_variable[] = L"WK_INTRUDER_MARKER";

}  // namespace wk_test
