#pragma once
// One-argument message formatting: "'{0}' Uninstallation." with the argument
// in place of {0}, by the standard replacement-field rules.

#include <string>
#include <string_view>

// The format with its one argument put in as text, unquoted and unescaped:
// "{0}" or "{}" stand for it, "{{" and "}}" for literal braces. A malformed
// format throws an exception derived from std::exception.
std::wstring format_text(std::wstring_view format, const std::wstring& argument);
