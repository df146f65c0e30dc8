// The uninstaller's manifest read back from the program: its bytes, its
// language, the entries it must carry, and that the system acts on it.

#include "tests/resources/resource_read.hpp"
#include "wk/ui/comctl32_version.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// An executable's manifest is resource id 1.
constexpr int manifest_id = 1;
// 1033 is 0x0409, English (United States).
constexpr LANGID english_us = 1033;

// The US English manifest's bytes as a narrow string. It is empty when that resource is missing,
// which makes the size checks below fail.
std::string manifest_text() {
    const auto bytes = resources_test::own_resource(RT_MANIFEST, manifest_id, english_us);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Overlapping matches count too, because the search resumes one past each hit: "aa" in "aaa"
// counts 2.
std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Manifest, IsTheOnlyOneAndIsInUsEnglish) {
    EXPECT_EQ(std::vector<int>{manifest_id}, resources_test::resource_ids(RT_MANIFEST));
    EXPECT_EQ(std::vector<LANGID>{english_us}, resources_test::resource_languages(RT_MANIFEST, manifest_id));
}

TEST(Manifest, IsUtf8WithByteOrderMark) {
    const std::string text = manifest_text();
    // More than the three BOM bytes, so the substr calls below read real text.
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ("\xEF\xBB\xBF", text.substr(0, 3));
    // Offset 3 skips the BOM, and 36 characters cover the declaration exactly up to the closing
    // quote of the encoding attribute.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"", text.substr(3, 36));
    // With MB_ERR_INVALID_CHARS the conversion returns 0 on any invalid UTF-8 sequence, so a
    // non-zero count means the whole text decodes.
    EXPECT_NE(
        0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0));
}

TEST(Manifest, CarriesEveryEntryOnce) {
    const std::string text = manifest_text();
    const char* const entries[] = {
        // Common controls version 6.
        R"(type="win32")",
        R"(name="Microsoft.Windows.Common-Controls")",
        R"(version="6.0.0.0")",
        R"(processorArchitecture="*")",
        R"(publicKeyToken="6595b64144ccf1df")",
        R"(language="*")",
        // Administrator rights.
        R"(<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>)",
        // Vista, 7, 8, 8.1 and 10.
        R"(<supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>)",
        R"(<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>)",
        R"(<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>)",
        R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)",
        R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
    };
    for (const char* entry : entries) {
        EXPECT_EQ(1u, occurrences(text, entry)) << entry;
    }
    // Totals guard against extra copies: exactly five supportedOS elements and one
    // dependentAssembly, whatever their attributes.
    EXPECT_EQ(5u, occurrences(text, "<supportedOS "));
    EXPECT_EQ(1u, occurrences(text, "<dependentAssembly>"));
    // No DPI awareness of any kind.
    EXPECT_EQ(0u, occurrences(text, "dpiAware"));
}

// The system reads the manifest: it gives this program the common controls 6.0.
TEST(Manifest, ActivatesTheCommonControls6) {
    // Fails when the running process gets a comctl32 older than 6.0.
    EXPECT_GE(wk::comctl32_version(), 0x60000u);
}

}  // namespace
