// The C++ and runtime-library locales of a UI language, and the user's
// locale at start-up.

#include "wk/l10n/language.hpp"

#include "wk/l10n/code_page.hpp"

#include <clocale>
#include <exception>

namespace wk {
namespace {

constexpr std::locale::category ui_categories =
    std::locale::collate | std::locale::ctype | std::locale::monetary | std::locale::time;

std::locale ui_categories_of(const char* name) {
    return std::locale(std::locale::classic(), name, ui_categories);
}

// The named locale; the environment's default ("") when the runtime refuses
// the name, and the classic one when it refuses that too (as MinGW's runtime,
// which knows no other name than "C", does whenever LANG names a language).
std::locale ui_locale_or_fallback(const std::string& name) {
    if (!name.empty()) {
        try {
            return ui_categories_of(name.c_str());
        } catch (const std::exception&) {
        }
    }
    try {
        return ui_categories_of("");
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

}  // namespace

std::string language_locale_name(language_index index) {
    LCID lcid = language_lcid(index);
    // The user's own variant of the same language: de-AT rather than de-DE.
    if (PRIMARYLANGID(GetUserDefaultLangID()) == PRIMARYLANGID(language_to_langid(index))) {
        lcid = LOCALE_USER_DEFAULT;
    }
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, 0);
    if (length == 0) return {};
    return wide_to_ansi(name);
}

std::locale language_locale(language_index index) { return ui_locale_or_fallback(language_locale_name(index)); }

void apply_language_locale(language_index index) {
    std::locale::global(std::locale(std::locale(), language_locale(index), ui_categories));
    std::setlocale(LC_ALL, "C");
    try {
        const std::string name = language_locale_name(index);
        for (const int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY}) {
            std::setlocale(category, name.c_str());
        }
    } catch (const std::exception&) {
        // The categories set so far stay set; numbers stay "C" in any case.
    }
}

bool set_global_user_locale() noexcept {
    try {
        wchar_t wide_name[LOCALE_NAME_MAX_LENGTH] = {};
        std::string name;
        if (LCIDToLocaleName(LOCALE_USER_DEFAULT, wide_name, LOCALE_NAME_MAX_LENGTH, 0) != 0) {
            // Locale names are ASCII: each unit's low byte is the character.
            for (const wchar_t* unit = wide_name; *unit; ++unit) name.push_back(static_cast<char>(*unit & 0xFF));
        }
        _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
        std::locale::global(ui_locale_or_fallback(name));
        return std::has_facet<std::ctype<char>>(std::locale());
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace wk
