// Runs under a Japanese user (LANG=ja_JP.UTF-8): thread locale 0x0411 and
// ANSI code page 932 until the language state is first used, which sets
// both to those of French, language 0. The one case of this program must
// see the state created, so nothing else here may touch it first.

#include "wk/l10n/language.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

constexpr LCID japanese = 0x0411;

std::string runtime_locale(int category) {
    return std::setlocale(category, nullptr);
}

TEST(LanguageFirstUse, StateStartsInFrenchOnlyWhenFirstUsed) {
    ASSERT_EQ(japanese, GetThreadLocale());
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, ""));
    ASSERT_TRUE(runtime_locale(LC_CTYPE).ends_with(".932")) << runtime_locale(LC_CTYPE);

    // None of these reads or builds the state: the thread locale, which only
    // the state's first use changes, stays the user's.
    EXPECT_EQ(18, wk::default_language(0x3FFFFF));
    EXPECT_EQ(0x0411, wk::language_to_langid(18));
    EXPECT_FALSE(wk::is_rtl_language(18));
    EXPECT_EQ("fr-FR", wk::language_locale_name(0));
    wk::language_locale(2);
    EXPECT_EQ(japanese, GetThreadLocale());

    const wk::language_state& state = wk::language_state::instance();
    EXPECT_EQ(1u, state.mask);
    EXPECT_EQ(0, state.language);
    EXPECT_EQ(0x040Cu, state.lcid);
    EXPECT_EQ(nullptr, state.resource_module);
    EXPECT_FALSE(state.rtl);
    EXPECT_EQ(0x040Cu, GetThreadLocale());
    // The runtime library now converts in French's code page; numbers stay "C".
    EXPECT_TRUE(runtime_locale(LC_CTYPE).ends_with(".1252")) << runtime_locale(LC_CTYPE);
    EXPECT_EQ("C", runtime_locale(LC_NUMERIC));
}

}  // namespace
