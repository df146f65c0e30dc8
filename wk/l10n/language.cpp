#include "wk/l10n/language.hpp"

#include "wk/core/errors.hpp"

#include <array>
#include <clocale>

namespace wk {
namespace {

constexpr std::array<LANGID, language_count> language_ids = {
    0x040C,  //  0 French (France)
    0x0409,  //  1 English (United States)
    0x0407,  //  2 German (Germany)
    0x0C0A,  //  3 Spanish (Spain, modern sort)
    0x0816,  //  4 Portuguese (Portugal)
    0x0413,  //  5 Dutch (Netherlands)
    0x0406,  //  6 Danish (Denmark)
    0x041F,  //  7 Turkish (Turkey)
    0x0402,  //  8 Bulgarian (Bulgaria)
    0x0418,  //  9 Romanian (Romania)
    0x0804,  // 10 Chinese (Simplified, PRC)
    0x0410,  // 11 Italian (Italy)
    0x0405,  // 12 Czech (Czech Republic)
    0x0414,  // 13 Norwegian Bokmal (Norway)
    0x0408,  // 14 Greek (Greece)
    0x0415,  // 15 Polish (Poland)
    0x040D,  // 16 Hebrew (Israel)
    0x042A,  // 17 Vietnamese (Vietnam)
    0x0411,  // 18 Japanese (Japan)
    0x040E,  // 19 Hungarian (Hungary)
    0x081A,  // 20 Serbian (Latin); its primary language is shared with Croatian and Bosnian
    0x0401,  // 21 Arabic (Saudi Arabia)
};

constexpr language_index chinese_simplified = 10;

bool in_mask(language_mask mask, language_index index) {
    return (mask >> index) & 1u;
}

// Chinese users count as Chinese (Simplified) only from the PRC and Singapore.
bool is_simplified_chinese(LANGID user) {
    const WORD sub = SUBLANGID(user);
    return sub == SUBLANG_CHINESE_SIMPLIFIED || sub == SUBLANG_CHINESE_SINGAPORE;
}

// The table's index for the user's language; language_count when it has none.
language_index find_user_language(LANGID user) {
    for (language_index index = 0; index < language_count; ++index) {
        if (PRIMARYLANGID(language_ids[index]) != PRIMARYLANGID(user)) {
            continue;
        }
        if (index == chinese_simplified && !is_simplified_chinese(user)) {
            break;
        }
        return index;
    }
    return language_count;
}

// Bit 123 of the Unicode-subset field: layout runs from right to left.
constexpr DWORD rtl_layout_bit = 1u << (123 - 96);

}  // namespace

language_state::language_state()
    : mask(1), language(french), lcid(language_lcid(french)), resource_module(nullptr), rtl(false) {
    // The runtime library's locale set here serves every thread.
    _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
    apply_language_locale(french);
    // The only place that sets the thread locale: it stays that of language 0.
    SetThreadLocale(language_lcid(french));
}

language_state& language_state::instance() {
    static language_state state;
    return state;
}

LANGID language_to_langid(language_index index) {
    if (index < 0 || index >= language_count) {
        throw_logic_error();
    }
    return language_ids[static_cast<std::size_t>(index)];
}

LCID language_lcid(language_index index) {
    const LANGID langid = language_to_langid(index);
    const LCID user = GetUserDefaultLCID();
    return LANGIDFROMLCID(user) == langid ? user : MAKELCID(langid, SORT_DEFAULT);
}

void set_language(language_index index) {
    language_state& state = language_state::instance();
    const LCID lcid = language_lcid(index);
    if (index != state.language) {
        apply_language_locale(index);
    }
    state.language = index;
    state.lcid = lcid;
    state.resource_module = nullptr;
    state.rtl = is_rtl_language(index);
}

language_index default_language(language_mask mask) {
    if (mask == 0) {
        mask = language_state::instance().mask;
    }
    const language_index fallback = in_mask(mask, english) ? english : french;
    const language_index found = find_user_language(GetUserDefaultLangID());
    return found < language_count && in_mask(mask, found) ? found : fallback;
}

HMODULE resource_module() {
    language_state& state = language_state::instance();
    if (!state.resource_module) {
        state.resource_module = GetModuleHandleW(nullptr);
    }
    return state.resource_module;
}

bool is_rtl_language(language_index index) {
    const LCID lcid = MAKELCID(language_to_langid(index), SORT_DEFAULT);
    LOCALESIGNATURE signature{};
    if (GetLocaleInfoW(lcid, LOCALE_FONTSIGNATURE, reinterpret_cast<LPWSTR>(&signature),
                       sizeof(signature) / sizeof(WCHAR)) == 0) {
        return index == 16 || index == 21;  // Hebrew, Arabic
    }
    return (signature.lsUsb[3] & rtl_layout_bit) != 0;
}

}  // namespace wk
