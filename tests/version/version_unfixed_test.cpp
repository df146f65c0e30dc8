// Runs with version_unfixed.rc: a block without fixed file information.
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoWithoutFixedInformation, GivesNoFlagsAndEmptyTexts) {
    wk_test::use_product_and_language(518, 1);
    const wk::version_info info;
    ASSERT_NE(nullptr, info.block);
    // The system answers the root query with the bytes after the root's key,
    // which are the string tables, not a VS_FIXEDFILEINFO.
    EXPECT_EQ(nullptr, info.fixed);
    EXPECT_TRUE(info.translations.empty());
    EXPECT_EQ(L"", info.product_name());
    EXPECT_EQ(L"", info.display_name());
}

}  // namespace
