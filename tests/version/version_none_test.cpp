// Runs in a program without a version resource.
#include "wk/version/version_info.hpp"

#include "tests/version/product_and_language.hpp"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfoWithoutBlock, GivesEmptyTexts) {
    wk_test::use_product_and_language(518, 1);
    const wk::version_info info;
    EXPECT_EQ(nullptr, info.block);
    EXPECT_EQ(0u, info.size);
    EXPECT_EQ(nullptr, info.fixed);
    EXPECT_TRUE(info.translations.empty());
    for (const wchar_t* name : {L"ApplicationId", L"ProductName", L"ProductVersion", L"LegalCopyright"}) {
        EXPECT_EQ(L"", info.string_value(name)) << name;
    }
    EXPECT_EQ(L"", info.localized_product_name());
    EXPECT_EQ(L"", info.display_name());
}

}  // namespace
