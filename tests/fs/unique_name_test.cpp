/*
 * Tests that make_unique_name replaces each % in a pattern with one hex digit drawn from the
 * process engine. It also tests that make_unique_temp_path joins such a name to the TMP folder and
 * draws again while the candidate exists. Tests copy the engine before a call and replay the copy
 * to predict each digit. Comparing the copy with the engine afterwards proves exactly as many
 * draws were taken. TMP is pointed at a scratch folder for each temp-path test through a scoped
 * environment variable.
 */
#include "wk/fs/unique_name.hpp"

#include "wk/fs/random.hpp"

#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The digit that the next draw of the process engine gives, taken from a copy.
wchar_t next_digit(std::mt19937& reference) {
    // The top four bits of a 32-bit output pick the digit: for example, an output of 0xA0000000
    // shifts down to 10 and gives 'a'.
    return L"0123456789abcdef"[reference() >> 28];
}

// Five draws in order, one for each placeholder of "wk-%%%%%.tmp".
std::wstring predicted_name(std::mt19937& reference) {
    std::wstring name = L"wk-";
    for (int i = 0; i < 5; ++i) {
        name += next_digit(reference);
    }
    return name + L".tmp";
}

TEST(MakeUniqueName, FillsEachPlaceholderWithADrawOfItsOwn) {
    std::mt19937 reference = wk::details::random_engine();
    const std::wstring name = wk::make_unique_name(L"wk-%%%%%.tmp");
    // 3 + 5 + 4 characters, since each % becomes a single digit.
    EXPECT_EQ(12u, name.size());
    EXPECT_EQ(predicted_name(reference), name);

    // The string is started from "%" so the first digit can be set by index. The pattern "%-x-%"
    // takes two draws, one per placeholder.
    std::wstring expected = L"%";
    expected[0] = next_digit(reference);
    expected += L"-x-";
    expected += next_digit(reference);
    EXPECT_EQ(expected, wk::make_unique_name(L"%-x-%"));
    EXPECT_EQ(reference, wk::details::random_engine());
}

TEST(MakeUniqueName, PatternWithoutPlaceholdersDrawsNothing) {
    const std::mt19937 before = wk::details::random_engine();
    for (const wchar_t* pattern : {L"", L"plain.tmp", L"50 percent"}) {
        EXPECT_EQ(pattern, wk::make_unique_name(pattern));
    }
    EXPECT_EQ(before, wk::details::random_engine());
}

class MakeUniqueTempPath : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.created()); }

    const wk_test::scratch_folder scratch_{L"wk-unique-name-test"};
    const fs::path folder_ = scratch_.path();
};

// The name from the first five draws is created as a file, so the first candidate is taken. The
// name from the next five draws must come back, leaving the engine ten outputs further on.
TEST_F(MakeUniqueTempPath, ExistingCandidateMakesAFreshDraw) {
    const wk_test::scoped_environment_variable tmp(L"TMP", folder_.native());
    std::mt19937 reference = wk::details::random_engine();
    const std::wstring first = predicted_name(reference);
    const std::wstring second = predicted_name(reference);
    ASSERT_TRUE(scratch_.write_file(first));

    const fs::path result = wk::make_unique_temp_path(L"wk-%%%%%.tmp");
    EXPECT_EQ(second, result.filename().native());
    // fs::equivalent compares folders by identity, so a temp folder reported in another spelling
    // still passes.
    EXPECT_TRUE(fs::equivalent(folder_, result.parent_path()));
    EXPECT_FALSE(fs::exists(result)) << "nothing is created";
    EXPECT_EQ(reference, wk::details::random_engine());
}

TEST_F(MakeUniqueTempPath, JoinsWithASingleSeparator) {
    const std::wstring base = folder_.native();
    // TMP is tried with no trailing separator, a backslash and a slash. Each must give base, one
    // separator and the 12-character name, so a doubled separator fails the length check.
    for (const std::wstring& setting : {base, base + L"\\", base + L"/"}) {
        const wk_test::scoped_environment_variable tmp(L"TMP", setting);
        const std::wstring result = wk::make_unique_temp_path(L"wk-%%%%%.tmp").native();
        ASSERT_EQ(base.size() + 1 + 12, result.size()) << result;
        EXPECT_EQ(base, result.substr(0, base.size()));
        EXPECT_TRUE(result[base.size()] == L'\\' || result[base.size()] == L'/') << result;
    }
}

// A pattern without placeholders has one candidate. When that name is free it is returned. When it
// is taken, the call throws with ERROR_FILE_EXISTS and the path it tried.
TEST_F(MakeUniqueTempPath, GivesUpWhenEveryNameIsTaken) {
    const wk_test::scoped_environment_variable tmp(L"TMP", folder_.native());
    EXPECT_EQ(folder_ / L"fixed.tmp", wk::make_unique_temp_path(L"fixed.tmp"));

    ASSERT_TRUE(scratch_.write_file(L"fixed.tmp"));
    try {
        wk::make_unique_temp_path(L"fixed.tmp");
        FAIL() << "no exception";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(std::error_code(ERROR_FILE_EXISTS, std::system_category()), error.code());
        EXPECT_EQ(folder_ / L"fixed.tmp", error.path1());
    }

    // Sixteen names, all taken.
    for (const wchar_t digit : std::wstring(L"0123456789abcdef")) {
        // One placeholder allows only 16 names. Once all of them exist, the call must throw
        // instead of drawing forever.
        ASSERT_TRUE(scratch_.write_file(std::wstring(L"x") + digit));
    }
    EXPECT_THROW(wk::make_unique_temp_path(L"x%"), fs::filesystem_error);
}

// The engine must be unchanged afterwards, which shows the missing folder is detected before the
// first draw.
TEST_F(MakeUniqueTempPath, MissingTemporaryFolderFailsBeforeAnyDraw) {
    const wk_test::scoped_environment_variable tmp(L"TMP", (folder_ / L"missing").native());
    const std::mt19937 before = wk::details::random_engine();
    EXPECT_THROW(wk::make_unique_temp_path(L"wk-%%%%%.tmp"), fs::filesystem_error);
    EXPECT_EQ(before, wk::details::random_engine());
}

}  // namespace
