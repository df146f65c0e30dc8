// Runs with version_masked.rc: a prerelease flag outside the mask, a private
// build, no application id and no version.
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoMasked, AbsentValuesAreEmpty) {
    const wk::version_info info;
    EXPECT_EQ(L"", info.string_value(L"ApplicationId"));
    EXPECT_EQ(L"", info.product_version());
    EXPECT_EQ(L"Planora b\u00eata Planora", info.product_name());
}

TEST(VersionInfoMasked, OnlyTheLastProductWordChangesAndMaskedFlagsDoNothing) {
    struct name_case {
        wk::language_index language;
        const wchar_t* display;
    };
    // No blank for the empty version; "bêta" stays, as the prerelease flag
    // lies outside the mask; the build is no "Brenvak" build.
    const name_case cases[] = {
        {0, L"Planora b\u00eata Planora \u2013 Private"},
        {1, L"Planora b\u00eata Planix \u2013 Private"},
        {2, L"Planora b\u00eata Planix \u2013 Private"},
    };
    for (const name_case& c : cases) {
        wk_test::use_product_and_language(518, c.language);
        EXPECT_EQ(c.display, wk::version_info().display_name()) << c.language;
    }
}

}  // namespace
