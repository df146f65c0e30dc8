// Runs with version_morvane.rc: a first-family build made as "Morvane".
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoMorvane, GavrelBecomesMorvaneOnlyInGermanWithinItsFamily) {
    struct name_case {
        product_code code;
        wk::language_index language;
        const wchar_t* localized;
    };
    const name_case cases[] = {
        {259, 2, L"Morvane 3 Planora"},
        {256, 2, L"Morvane 3 Planora"},
        {511, 2, L"Morvane 3 Planora"},
        {259, 1, L"Gavrel 3 Planora"},
        {259, 0, L"Gavrel 3 Planora"},
        {255, 2, L"Gavrel 3 Planora"},
        // The second family's rules: no "Brenvak" build, so "Planix".
        {518, 2, L"Gavrel 3 Planix"},
    };
    for (const name_case& c : cases) {
        wk_test::use_product_and_language(c.code, c.language);
        const wk::version_info info;
        EXPECT_EQ(c.localized, info.localized_product_name()) << c.code << " " << c.language;
        EXPECT_EQ(std::wstring(c.localized) + L" 3.0", info.display_name()) << c.code << " " << c.language;
    }
}

}  // namespace
