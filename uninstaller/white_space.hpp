#pragma once
// White space as one locale's wide-character classification has it, for
// callers that look at many texts under the same locale.

#include <locale>
#include <string_view>

using wide_ctype = std::ctype<wchar_t>;

std::wstring_view trim_left(std::wstring_view text, const wide_ctype& ctype);
std::wstring_view trim_right(std::wstring_view text, const wide_ctype& ctype);
