// Registered once per user locale (LANG/LC_ALL), from which Wine takes the
// user's Windows language: each case looks up the rows of its table that
// belong to the user language the program runs under.

#include "wk/l10n/language.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr LANGID user_languages[] = {0x040C, 0x0409, 0x0407, 0x0C07, 0x0404, 0x1004,
                                     0x0804, 0x041A, 0x0411, 0x040D, 0x0401};

LANGID user_language() {
    return GetUserDefaultLangID();
}

TEST(LanguageTest, RunsUnderARegisteredUserLanguage) {
    EXPECT_NE(std::end(user_languages),
              std::find(std::begin(user_languages), std::end(user_languages), user_language()))
        << "Wine did not take the user language from LANG/LC_ALL: " << std::hex << user_language();
}

TEST(LanguageTest, DefaultLanguageFitsTheUserLanguageWithinTheMask) {
    constexpr wk::language_mask uninstaller = 0x18CFBF;
    constexpr wk::language_mask without_english = 0x18CFBD;
    constexpr wk::language_mask all = 0x3FFFFF;
    struct default_case {
        LANGID user;
        wk::language_index uninstaller, without_english, all;
    };
    // clang-format off
    const default_case cases[] = {
        {0x040C, 0, 0, 0},
        {0x0409, 1, 0, 1},
        {0x0407, 2, 2, 2},
        {0x0C07, 2, 2, 2},
        {0x0404, 1, 0, 1},  // Chinese (Taiwan) is not Chinese (Simplified)
        {0x1004, 10, 10, 10},
        {0x0804, 10, 10, 10},
        {0x041A, 20, 20, 20},  // Croatian shares its primary language with Serbian
        {0x0411, 1, 0, 18},
        {0x040D, 1, 0, 16},
        {0x0401, 1, 0, 21},
    };
    // clang-format on
    for (const auto& c : cases) {
        if (c.user != user_language()) {
            continue;
        }
        EXPECT_EQ(c.uninstaller, wk::default_language(uninstaller));
        EXPECT_EQ(c.without_english, wk::default_language(without_english));
        EXPECT_EQ(c.all, wk::default_language(all));
    }
    // Without the user's language the fallback looks at bit 1 only: French
    // even for a mask without French, and bits 22 to 31 stand for nothing.
    EXPECT_EQ(0, wk::default_language(0x01));
    EXPECT_EQ(1, wk::default_language(0x02));
    EXPECT_EQ(0, wk::default_language(0xFFC00000));
    // Mask 0 stands for the state's mask, French only.
    EXPECT_EQ(1u, wk::language_state::instance().mask);
    EXPECT_EQ(0, wk::default_language(0));
}

TEST(LanguageTest, LcidKeepsTheUsersSortOrderOnlyForTheUsersExactLanguage) {
    struct lcid_case {
        LANGID user;
        wk::language_index index;
        LCID expected;
    };
    // clang-format off
    const lcid_case cases[] = {
        {0x0C07, 2, 0x0407},  // Austrian German is not the table's German
        {0x0407, 2, 0x0407},
        {0x1004, 10, 0x0804},
        {0x0404, 10, 0x0804},
        {0x040C, 0, 0x040C},
    };
    // clang-format on
    for (const auto& c : cases) {
        if (c.user == user_language()) {
            EXPECT_EQ(c.expected, wk::language_lcid(c.index)) << c.index;
        }
    }
    const LCID user = GetUserDefaultLCID();
    for (wk::language_index index = 0; index < wk::language_count; ++index) {
        const LCID lcid = wk::language_lcid(index);
        EXPECT_EQ(wk::language_to_langid(index), LANGIDFROMLCID(lcid)) << index;
        if (LANGIDFROMLCID(user) == wk::language_to_langid(index)) {
            EXPECT_EQ(user, lcid) << index;
        }
    }
}

TEST(LanguageTest, LocaleNameTakesTheUsersVariantOfTheirOwnLanguage) {
    struct name_case {
        LANGID user;
        wk::language_index index;
        const char* expected;
    };
    const name_case cases[] = {
        {0x0C07, 2, "de-AT"},  {0x0407, 2, "de-DE"},  {0x040C, 2, "de-DE"},  {0x040C, 0, "fr-FR"},
        {0x0409, 0, "fr-FR"},  {0x0404, 10, "zh-TW"}, {0x1004, 10, "zh-SG"}, {0x0411, 10, "zh-CN"},
        {0x041A, 20, "hr-HR"}, {0x0401, 21, "ar-SA"},
    };
    for (const auto& c : cases) {
        if (c.user == user_language()) {
            EXPECT_EQ(c.expected, wk::language_locale_name(c.index)) << c.index;
        }
    }
}

// Wine has no locale for 0x081A, Serbian (Latin): a real language whose
// locale name and font signature cannot be had.
bool system_lacks_serbian_latin() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    return LCIDToLocaleName(0x081A, name, LOCALE_NAME_MAX_LENGTH, 0) == 0 &&
           PRIMARYLANGID(user_language()) != LANG_SERBIAN;
}

TEST(LanguageTest, LanguageWithoutLocaleNameGivesEmptyName) {
    if (!system_lacks_serbian_latin()) {
        GTEST_SKIP() << "the system knows Serbian (Latin)";
    }
    EXPECT_EQ("", wk::language_locale_name(20));
}

TEST(LanguageTest, OnlyHebrewAndArabicAreRightToLeft) {
    // Index 20 also takes the answer for a failed font-signature query.
    for (wk::language_index index = 0; index < wk::language_count; ++index) {
        EXPECT_EQ(index == 16 || index == 21, wk::is_rtl_language(index)) << index;
    }
}

TEST(LanguageTest, IndicesOutsideTheTableAreRejected) {
    for (const wk::language_index index : {-1, 22, 0x7FFFFFFF}) {
        EXPECT_THROW(wk::language_to_langid(index), std::logic_error) << index;
        EXPECT_THROW(wk::is_rtl_language(index), std::logic_error) << index;
    }
    const wk::language_index before = wk::language_state::instance().language;
    EXPECT_THROW(wk::set_language(22), std::logic_error);
    EXPECT_EQ(before, wk::language_state::instance().language);
}

// A collate facet that marks the global locale, to see whether it is replaced.
struct marker_collate : std::collate<char> {};

std::string runtime_locale(int category) {
    return std::setlocale(category, nullptr);
}

class LanguageStateTest : public ::testing::Test {
protected:
    void TearDown() override { wk::set_language(wk::french); }
    static wk::language_state& state() { return wk::language_state::instance(); }
};

TEST_F(LanguageStateTest, SetLanguageRecomputesTheDerivedFields) {
    struct switch_case {
        wk::language_index index;
        LANGID langid;
        bool rtl;
    };
    const switch_case cases[] = {{2, 0x0407, false}, {2, 0x0407, false}, {16, 0x040D, true},
                                 {21, 0x0401, true}, {21, 0x0401, true}, {1, 0x0409, false}};
    for (const auto& c : cases) {
        // Stale values that every call must overwrite, the same index included.
        state().lcid = 0;
        state().rtl = !c.rtl;
        state().resource_module = GetModuleHandleW(L"kernel32.dll");
        wk::set_language(c.index);
        EXPECT_EQ(c.index, state().language);
        EXPECT_EQ(c.langid, LANGIDFROMLCID(state().lcid)) << c.index;
        EXPECT_EQ(wk::language_lcid(c.index), state().lcid) << c.index;
        EXPECT_EQ(c.rtl, state().rtl) << c.index;
        EXPECT_EQ(nullptr, state().resource_module) << c.index;
        EXPECT_EQ(GetModuleHandleW(nullptr), wk::resource_module()) << c.index;
        EXPECT_EQ(GetModuleHandleW(nullptr), state().resource_module) << c.index;
        // The thread locale stays that of language 0.
        EXPECT_EQ(wk::language_lcid(0), GetThreadLocale()) << c.index;
    }
}

TEST_F(LanguageStateTest, SameLanguageLeavesBothLocalesUntouched) {
    wk::set_language(2);
    const auto* marker = new marker_collate;
    std::locale::global(std::locale(std::locale(), marker));
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, ""));
    const std::string runtime = runtime_locale(LC_ALL);

    wk::set_language(2);
    EXPECT_EQ(marker, &std::use_facet<std::collate<char>>(std::locale()));
    EXPECT_EQ(runtime, runtime_locale(LC_ALL));

    wk::set_language(wk::english);
    EXPECT_NE(marker, &std::use_facet<std::collate<char>>(std::locale()));
    EXPECT_EQ("C", runtime_locale(LC_NUMERIC));
}

TEST_F(LanguageStateTest, LanguageWithoutLocaleNameTakesTheEnvironmentsLocale) {
    if (!system_lacks_serbian_latin()) {
        GTEST_SKIP() << "the system knows Serbian (Latin)";
    }
    const std::string environment = std::setlocale(LC_CTYPE, "");
    wk::set_language(20);
    for (const int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY}) {
        EXPECT_EQ(environment, runtime_locale(category)) << category;
    }
    EXPECT_EQ("C", runtime_locale(LC_NUMERIC));
}

// The character that the runtime library's current ctype makes of one byte.
wchar_t runtime_char(unsigned char byte) {
    const char narrow = static_cast<char>(byte);
    wchar_t wide = 0;
    return std::mbtowc(&wide, &narrow, 1) == 1 ? wide : 0;
}

TEST_F(LanguageStateTest, RuntimeConvertsInTheLanguagesCodePage) {
    struct code_page_case {
        wk::language_index index;
        unsigned char byte;
        wchar_t expected;
    };
    const code_page_case cases[] = {
        {0, 0xE9, 0x00E9},   // French, 1252
        {8, 0xE9, 0x0439},   // Bulgarian, 1251
        {14, 0xE9, 0x03B9},  // Greek, 1253
        {16, 0xE9, 0x05D9},  // Hebrew, 1255
        {18, 0xB1, 0xFF71},  // Japanese, 932
    };
    for (const auto& c : cases) {
        wk::set_language(c.index == 0 ? 1 : 0);
        wk::set_language(c.index);
        EXPECT_EQ(c.expected, runtime_char(c.byte)) << c.index << " " << runtime_locale(LC_CTYPE);
        EXPECT_EQ("C", runtime_locale(LC_NUMERIC)) << c.index;
    }
}

TEST(LanguageLocaleTest, UserLocaleSetsTheRuntimesCodePageToTheUsers) {
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(wk::set_global_user_locale());
    const std::string ctype = runtime_locale(LC_CTYPE);
    EXPECT_TRUE(ctype.ends_with("." + std::to_string(GetACP()))) << ctype;
}

TEST(LanguageLocaleTest, RefusedLocaleNamesEndInAUsableLocale) {
    // MinGW's runtime refuses every name but "C", and "" whenever LANG names
    // a language: the fallbacks must still give a locale, never an exception.
    const auto* marker = new marker_collate;
    std::locale::global(std::locale(std::locale(), marker));
    ASSERT_TRUE(wk::set_global_user_locale());
    EXPECT_NE(marker, &std::use_facet<std::collate<char>>(std::locale())) << "the global locale was not replaced";
    for (wk::language_index index = 0; index < wk::language_count; ++index) {
        EXPECT_NO_THROW(wk::language_locale(index)) << index;
    }
}

}  // namespace
