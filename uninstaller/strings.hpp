#pragma once
// The uninstaller's own texts: its string tables read in the current UI
// language with the fallback to English and then French, and the error boxes
// that report a system error code or a failure that ends the run.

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

// The error box with the unknown-error string, for a failure that ends the
// run; a failure of the box itself is swallowed, leaving nothing shown.
void show_unknown_error() noexcept;
