#include "wk/ui/comctl32_version.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Built twice: with the common-controls 6.0 manifest, and without one, where
// the system's own comctl32 answers (5.81 under Wine; 5.82 on Windows).
#ifdef WK_TEST_COMMON_CONTROLS_6
constexpr bool manifest_asks_for_6 = true;
#else
constexpr bool manifest_asks_for_6 = false;
#endif

void expect_version_in_use(std::uint32_t version) {
    if (manifest_asks_for_6) {
        EXPECT_GE(version, 0x60000u);
    } else {
        EXPECT_EQ(0x50051u, version);
    }
}

TEST(Comctl32Version, LibraryLoadedForTheQuestionIsReleased) {
    ASSERT_EQ(nullptr, GetModuleHandleW(L"comctl32.dll"));
    expect_version_in_use(wk::comctl32_version());
    EXPECT_EQ(nullptr, GetModuleHandleW(L"comctl32.dll"));
}

TEST(Comctl32Version, LibraryLoadedBeforeStaysLoaded) {
    const HMODULE loaded = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(nullptr, loaded);
    expect_version_in_use(wk::comctl32_version());
    EXPECT_EQ(loaded, GetModuleHandleW(L"comctl32.dll"));
    // The one reference taken here is still the only one.
    FreeLibrary(loaded);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"comctl32.dll"));
}

}  // namespace
