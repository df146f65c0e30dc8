#pragma once
// Texts from the string tables of the resource module: by UI language, with
// neighbouring languages and the "#" marker of an untranslated entry, or in
// whatever language the system picks.

#include "wk/l10n/language.hpp"

#include <windows.h>

#include <cstdint>
#include <string>

namespace wk {

// One entry inside a loaded string table: not NUL-terminated, valid while
// the module is loaded. A missing entry has a null text and length 0.
struct string_entry {
    const wchar_t* text = nullptr;
    std::int32_t length = 0;
};

// The entry of the id in whatever language the system picks for its block,
// from the resource module and then from the program's own module. An
// absent entry of an existing block is found, with length 0.
string_entry find_string_resource(std::uint32_t id);

// A text given directly or as a string id (MAKEINTRESOURCEW), or null.
class resource_text {
public:
    resource_text(const wchar_t* source = nullptr) : source(source) {}

    // The NUL-terminated text, valid while this object lives and until the
    // next get; an id without entry and a null source give "".
    const wchar_t* get();

private:
    const wchar_t* source;
    std::wstring cache;
};

}  // namespace wk

// The languages of a string block that may stand in for the wanted one,
// filled by collect_string_languages: slot 0 the wanted LANGID itself, slot 1
// its primary language with SUBLANG_DEFAULT, slot 2 the primary language
// alone, slot 3 LANG_NEUTRAL with SUBLANG_DEFAULT; 0 where the block has none.
struct string_language_slots {
    LANGID wanted = 0;
    LANGID slots[4] = {};
};

// The entry of the id in the UI language, from the resource module: the
// block's exact language first, then the candidate slots in order, then
// whatever the system picks for language 0. The first entry found decides:
// "#" there means untranslated and gives a missing entry.
wk::string_entry find_string_entry(wk::language_index language, std::uint32_t id);

// One attempt in one language: true, with the entry's count unit, when the
// block of that language exists and holds a non-empty entry at the position.
bool find_string_entry_in_language(HMODULE module, WORD block, unsigned position, LANGID langid, const WCHAR** entry);

// EnumResourceLanguagesW callback; the context is a string_language_slots.
BOOL CALLBACK collect_string_languages(HMODULE module, LPCWSTR type, LPCWSTR name, WORD langid, LONG_PTR context);
