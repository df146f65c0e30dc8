// The C++ and runtime-library locales of a UI language, and the user's
// locale at start-up.

#include "wk/l10n/language.hpp"

#include "wk/l10n/code_page.hpp"

#include <clocale>
#include <exception>
#include <string>
#include <vector>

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

std::wstring locale_info(const std::wstring& name, LCTYPE type) {
    wchar_t value[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetLocaleInfoEx(name.c_str(), type, value, LOCALE_NAME_MAX_LENGTH) == 0) {
        return {};
    }
    return value;
}

// The names under which the runtime library may know a Windows locale: the
// Windows name itself ("de-DE"), then the English form that every msvcrt
// takes ("German_Germany.1252"), then the ANSI code page alone (".1252").
// msvcrt versions that predate locale names, Wine's among them, refuse the
// first; without the others, the runtime would stay at "C" and read ANSI
// text as Latin-1 instead of in the locale's code page.
std::vector<std::string> runtime_locale_names(const std::string& name) {
    std::vector<std::string> names{name};
    if (name.empty()) {
        return names;
    }
    const std::wstring wide(name.begin(), name.end());
    const std::wstring code_page = locale_info(wide, LOCALE_IDEFAULTANSICODEPAGE);
    if (code_page.empty() || code_page == L"0") {
        return names;
    }
    const std::wstring language = locale_info(wide, LOCALE_SENGLISHLANGUAGENAME);
    const std::wstring country = locale_info(wide, LOCALE_SENGLISHCOUNTRYNAME);
    if (!language.empty() && !country.empty()) {
        names.push_back(wide_to_ansi(language + L"_" + country + L"." + code_page));
    }
    names.push_back(wide_to_ansi(L"." + code_page));
    return names;
}

// The runtime library's collate, ctype, monetary and time categories, in
// that order, from one locale name; failed attempts are ignored. Whether the
// runtime knows a name does not depend on the category, so the later
// categories start from the name that the first one took: each refused name
// costs the runtime a search through every locale it knows.
void set_runtime_ui_categories(const std::string& name) {
    const std::vector<std::string> names = runtime_locale_names(name);
    auto first_candidate = names.begin();
    for (const int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY}) {
        for (auto candidate = first_candidate; candidate != names.end(); ++candidate) {
            if (std::setlocale(category, candidate->c_str()) != nullptr) {
                first_candidate = candidate;
                break;
            }
        }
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
    if (length == 0) {
        return {};
    }
    return wide_to_ansi(name);
}

std::locale language_locale(language_index index) {
    return ui_locale_or_fallback(language_locale_name(index));
}

void apply_language_locale(language_index index) {
    std::locale::global(std::locale(std::locale(), language_locale(index), ui_categories));
    std::setlocale(LC_ALL, "C");
    try {
        set_runtime_ui_categories(language_locale_name(index));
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
            for (const wchar_t* unit = wide_name; *unit; ++unit) {
                name.push_back(static_cast<char>(*unit & 0xFF));
            }
        }
        _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
        std::locale::global(ui_locale_or_fallback(name));
        // Making a named C++ locale global sets the runtime library's locale
        // too; when only the classic one was available, the runtime's
        // categories are set from the user's locale name directly, so that
        // its character conversions still follow the user's code page.
        if (std::locale().name() == "C") {
            set_runtime_ui_categories(name);
        }
        return std::has_facet<std::ctype<char>>(std::locale());
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace wk
