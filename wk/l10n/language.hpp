#pragma once
// The process-wide user-interface language: 22 languages numbered 0 to 21
// (0 French, 1 English, ...), the LCID, locales and reading direction that
// follow from the current one, and the module its resources come from.

#include <windows.h>

#include <cstdint>
#include <locale>
#include <string>

namespace wk {

// 0..21; every operation taking one throws std::logic_error for any other value.
using language_index = std::int32_t;
// Bit i stands for language i; bits 22 to 31 stand for none.
using language_mask = std::uint32_t;

inline constexpr language_index language_count = 22;
// The two languages that every fallback ends in: French, the maker's own and
// the first of the table, and English (US).
inline constexpr language_index french = 0;
inline constexpr language_index english = 1;

// Created on first use and never destroyed; it holds nothing to release.
// Only this library writes it; readers take the fields directly.
struct language_state {
    language_mask mask;       // what default_language(0) chooses from
    language_index language;  // the current UI language
    LCID lcid;                // its LCID, by language_lcid
    HMODULE resource_module;  // null until resolved, see resource_module()
    bool rtl;                 // written right to left

    // The first call sets language 0, its locales and the thread locale.
    static language_state& instance();

    language_state(const language_state&) = delete;
    language_state& operator=(const language_state&) = delete;

private:
    language_state();
};

LANGID language_to_langid(language_index index);

// The language's LANGID as an LCID, or the user's full default LCID when that
// is the same language, so that the user's sort order stays in force.
LCID language_lcid(language_index index);

// Makes the index the current UI language. The locales change only when the
// language does; the thread locale stays that of language 0.
void set_language(language_index index);

// The language among those of the mask that fits the user's Windows language,
// else English when the mask has it, else French. Mask 0 stands for the
// state's mask.
language_index default_language(language_mask mask);

// The module holding the string tables and dialog templates: the program's
// own unless another has been set.
HMODULE resource_module();

bool is_rtl_language(language_index index);

// The Windows locale name of the language (such as "de-AT" for a user of
// Austrian German), or empty when the system has none.
std::string language_locale_name(language_index index);

// Collate, ctype, monetary and time of the language's locale; the
// environment's default locale when the runtime refuses the name, and the
// classic locale when it refuses that too.
std::locale language_locale(language_index index);

// Sets the global std::locale and the runtime library's locale (numbers stay
// "C") to the language.
void apply_language_locale(language_index index);

// Sets the global std::locale from the user's locale, with the same fallbacks
// as language_locale. Never throws; false only when the locale could not be
// built at all.
bool set_global_user_locale() noexcept;

}  // namespace wk
