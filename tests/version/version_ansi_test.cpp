// Runs with version_ansi.rc: values only in an ANSI (1252) translation.
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoAnsiOnly, HasNoTranslationButKeepsTheFlagSuffixes) {
    wk_test::use_product_and_language(518, 1);
    const wk::version_info info;
    ASSERT_NE(nullptr, info.fixed);
    EXPECT_TRUE(info.translations.empty());
    EXPECT_EQ(L"", info.string_value(L"ApplicationId"));
    EXPECT_EQ(L"", info.product_name());
    EXPECT_EQ(L"", info.product_version());
    EXPECT_EQ(L" \u2013 Private", info.display_name());
}

}  // namespace
