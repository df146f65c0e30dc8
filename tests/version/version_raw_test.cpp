// Runs with version_raw.rc, whose values are stored with no NUL, one NUL and
// two NULs.
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionInfoRaw, DropsExactlyOneTerminatingNul) {
    using namespace std::string_literals;
    const wk::version_info info;
    ASSERT_EQ(1u, info.translations.size());
    EXPECT_EQ(L"Planora 6", info.product_name());
    EXPECT_EQ(L"6.08a", info.product_version());
    EXPECT_EQ(L"ab\0"s, info.legal_copyright());
}

TEST(VersionInfoRaw, DisplayNameOfARegularBuild) {
    wk_test::use_product_and_language(518, 1);
    EXPECT_EQ(L"Planix 6 6.08a", wk::version_info().display_name());
}

}  // namespace
