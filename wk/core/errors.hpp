#pragma once
// How the library reports failures: Win32 and COM failures travel as
// std::system_error in the system category, broken preconditions as
// std::logic_error("logic error"), and error numbers become the system's text.

#include <windows.h>

#include <string>

struct IErrorInfo;

namespace wk {

[[noreturn]] void throw_win32_error(int code);
[[noreturn]] void throw_hresult(HRESULT hr);
[[noreturn]] void throw_logic_error();

// The system's text for a Win32 error number or an HRESULT, without its
// trailing line breaks; language 0 lets the system choose.
std::wstring system_message(DWORD code, LANGID language = 0);

}  // namespace wk

// Replaces the COM support library's error handler, so that its failures
// raise std::system_error like the rest of the library.
[[noreturn]] void __stdcall com_error_handler(HRESULT hr, IErrorInfo* info);
