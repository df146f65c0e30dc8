#pragma once
// The uninstaller's own texts: its string tables read in the current UI
// language with the fallback to English and then French, and the box that
// reports a system error code.

#include <windows.h>

#include <string>

// The text of the string id in the current language (English when that
// language has no translations of its own), else in English, else in French;
// empty when none has it. Language 0 (French) falls back to nothing.
std::wstring load_string(int id);

// Whether the uninstaller's texts are translated into the language index.
bool has_translated_strings(unsigned language);

// The error box with the system's text for the error code, in the system's
// choice of language.
void show_error_code(DWORD code);

// The error box: the text, or the unknown-error string when the text is
// empty, under the default caption.
void show_error_text(std::wstring text);
