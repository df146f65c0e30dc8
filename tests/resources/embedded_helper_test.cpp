// The deletion helper that the uninstaller carries: of no language, so that
// the system finds it whatever the user's language.
#include "resources/resource_ids.h"
#include "tests/resources/resource_read.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EmbeddedHelper, IsCarriedOnceInTheNeutralLanguage) {
    EXPECT_EQ(std::vector<int>{IDR_DELETE_HELPER}, resources_test::resource_ids(MAKEINTRESOURCEW(RT_DELETE_HELPER)));
    EXPECT_EQ(std::vector<LANGID>{resources_test::neutral_default},
              resources_test::resource_languages(MAKEINTRESOURCEW(RT_DELETE_HELPER), IDR_DELETE_HELPER));
}

}  // namespace
