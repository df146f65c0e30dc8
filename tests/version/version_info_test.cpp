// Runs with version_full.rc: a private debug prerelease build made as
// "Brenvak", whose first UTF-16 translation is German.
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VersionInfo, ReadsTheFixedInformationAndTheUtf16TranslationsInOrder) {
    const wk::version_info info;
    ASSERT_NE(nullptr, info.block);
    EXPECT_NE(0u, info.size);
    ASSERT_NE(nullptr, info.fixed);
    EXPECT_EQ(0xFEEF04BDu, info.fixed->dwSignature);
    EXPECT_EQ(0x00060008u, info.fixed->dwFileVersionMS);
    EXPECT_EQ((std::vector<std::wstring>{L"040704b0", L"040904b0"}), info.translations);
}

TEST(VersionInfo, ReadsTheBlockInPlaceFromTheProgramsResources) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    const wk::version_info first;
    const wk::version_info second;
    EXPECT_EQ(LockResource(LoadResource(module, found)), first.block);
    EXPECT_EQ(SizeofResource(module, found), first.size);
    EXPECT_EQ(first.block, second.block);
}

TEST(VersionInfo, StringValuesComeFromTheFirstUtf16Translation) {
    const wk::version_info info;
    struct value_case {
        const wchar_t* name;
        const wchar_t* value;
    };
    const value_case cases[] = {
        {L"ApplicationId", L"Planora6"},        {L"ProductName", L"Planora 6"}, {L"ProductVersion", L"6.08a b\u00eata"},
        {L"LegalCopyright", L"\u00a9 Wendrak"}, {L"SpecialBuild", L"Brenvak"},  {L"Comments", L""},
    };
    for (const value_case& c : cases) {
        EXPECT_EQ(c.value, info.query_string(c.name)) << c.name;
        EXPECT_EQ(c.value, info.string_value(c.name)) << c.name;
    }
    EXPECT_EQ(L"Planora 6", info.product_name());
    EXPECT_EQ(L"6.08a b\u00eata", info.product_version());
    EXPECT_EQ(L"\u00a9 Wendrak", info.legal_copyright());
}

TEST(VersionInfo, LoadingNoBlockLeavesAReaderOfEmptyTexts) {
    wk::version_info info;
    info.load(nullptr, 0);
    EXPECT_EQ(nullptr, info.fixed);
    EXPECT_TRUE(info.translations.empty());
    EXPECT_EQ(L"", info.product_name());
}

TEST(DisplayName, FollowsTheProductFamilyAndTheUiLanguage) {
    struct name_case {
        product_code code;
        wk::language_index language;
        const wchar_t* localized;
    };
    // The version's prerelease "bêta" stays only for French; both suffixes
    // follow in this order.
    // clang-format off
    const name_case cases[] = {
        {518, 0, L"Planora 6"},  // French keeps the product word
        {518, 1, L"Planix 6"},
        {518, 2, L"Brenvak 6"},  // a "Brenvak" build in German
        {518, 3, L"Planix 6"},
        {518, 16, L"Planix 6"},
        {512, 1, L"Planix 6"},   // the family's first and last codes
        {767, 2, L"Brenvak 6"},
        {511, 1, L"Planora 6"},  // neighbouring families keep the name
        {768, 1, L"Planora 6"},
        {0, 1, L"Planora 6"},
        {-1, 2, L"Planora 6"},
    };
    // clang-format on
    for (const name_case& c : cases) {
        wk_test::use_product_and_language(c.code, c.language);
        const wk::version_info info;
        EXPECT_EQ(c.localized, info.localized_product_name()) << c.code << " " << c.language;
        const std::wstring version = c.language == wk::french ? L"6.08a b\u00eata" : L"6.08a beta";
        EXPECT_EQ(std::wstring(c.localized) + L" " + version + L" \u2013 Private \u2013 Debug", info.display_name())
            << c.code << " " << c.language;
    }
}

TEST(FindLastOccurrence, AnswersAsASearchFromTheEnd) {
    struct search_case {
        const wchar_t* text;
        const wchar_t* needle;
        std::size_t position;
    };
    const search_case cases[] = {
        {L"aaa", L"aa", 1},  // overlapping matches count
        {L"Planora Planora", L"Planora", 8},
        {L"Planora", L"Planix", std::wstring::npos},
        {L"abc", L"", 3},
        {L"", L"", 0},
        {L"ab", L"abc", std::wstring::npos},
        {L"", L"a", std::wstring::npos},
    };
    for (const search_case& c : cases) {
        EXPECT_EQ(c.position, wk::find_last_occurrence(c.text, c.needle)) << c.text << " / " << c.needle;
    }
}

}  // namespace
