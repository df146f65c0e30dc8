/*
 * Tests the path helpers from the simplest to the most involved. is_fully_qualified decides which
 * paths need no current folder. lexically_normalize rewrites a path by its text alone, and
 * normalize_path also resolves relative input against the current directory. path_element_equal
 * compares single names ignoring case, and paths_equal compares whole paths. Each comparison case
 * runs in both argument orders, so a result cannot depend on which side comes first. The on-disk
 * fixture builds real folders in a scratch folder to show that paths_equal consults the file
 * system while both folders exist and falls back to normal forms once one is gone.
 */
#include "wk/fs/paths.hpp"

#include "tests/support/scratch_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(IsFullyQualified, NeedsARootThatTheCurrentFolderDoesNotComplete) {
    const struct {
        const wchar_t* path;
        bool fully_qualified;
    } cases[] = {
        {L"C:\\Program Files\\x", true},
        {L"c:/x", true},
        {L"C:\\", true},
        {L"\\\\server\\share\\x", true},
        {L"//server/share", true},
        {L"\\\\?\\C:\\x", true},
        {L"\\\\.\\pipe\\x", true},
        {L"\\??\\C:\\x", true},
        {L"", false},
        {L"x", false},
        {L".\\x", false},
        {L"..\\x", false},
        {L"sub\\x", false},
        {L"C:", false},
        {L"C:x", false},  // drive-relative: the drive's current folder
        {L"\\x", false},  // rooted on the current drive
        {L"/x", false},
        {L"\\\\\\x", false},  // no name after the two separators
        {L"1:\\x", false},    // not a drive letter
    };
    // The path is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases) {
        EXPECT_EQ(c.fully_qualified, wk::is_fully_qualified(c.path)) << c.path;
    }
}

// Normalising rewrites only paths with a known anchor: a drive, a UNC or device prefix, or a plain
// relative path. A single leading separator is returned exactly as given, and so is a ".." that
// would climb above the root. Trailing separators are dropped, except that "C:\a\.." keeps the
// root's separator and "..\.." gains one.
TEST(LexicallyNormalize, ResolvesDotsAndTurnsSlashesIntoBackslashes) {
    const struct {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"", L""},
        {L"C:/a/./b/../c", L"C:\\a\\c"},
        {L"C:\\\\a\\\\\\b\\", L"C:\\a\\b"},
        {L"C:\\Apps\\Old\\", L"C:\\Apps\\Old"},
        {L"C:\\a\\..", L"C:\\"},
        {L"C:\\..\\x", L"C:\\..\\x"},        // climbs above the root: unchanged
        {L"C:/a/../../x", L"C:/a/../../x"},  // unchanged, slashes included
        {L"c:", L"c:"},
        {L"C:a\\..\\b", L"C:b"},  // drive-relative: no separator after the drive
        {L"a\\b\\..\\c", L"a\\c"},
        {L"a\\..", L""},
        {L"a\\..\\..\\b", L"..\\b"},  // the surplus ".." stands in front
        {L"..\\..", L"..\\..\\"},
        {L"./a/.", L"a"},
        {L"\\a\\..\\b", L"\\a\\..\\b"},  // a single leading separator: unchanged
        {L"/a/./b", L"/a/./b"},
        {L"//server/share/x/../y", L"\\\\server\\share\\y"},
        {L"\\\\server", L"\\\\server\\"},  // an empty tail after a name leaves a separator
        {L"\\\\server\\..", L"\\\\server\\.."},
        {L"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\b"},
        {L"\\??\\C:\\a\\.\\b", L"\\??\\C:\\a\\b"},
        {L"//./pipe/x", L"\\\\.\\pipe\\x"},
    };
    for (const auto& c : cases) {
        // Native strings are compared rather than fs::path objects, because path equality compares
        // element by element and would treat "/" and "\" as the same, hiding the unchanged-slash
        // cases.
        EXPECT_EQ(fs::path(c.expected).native(), wk::lexically_normalize(c.path).native()) << c.path;
    }
}

// Only relative inputs draw on the current folder. For example, if the current folder is "C:\w",
// then drive + "x" becomes "C:\w\x", because a drive-relative path on the current drive continues
// from the process's own folder.
TEST(NormalizePath, TakesRelativePathsAgainstTheCurrentDirectory) {
    const std::wstring current = fs::current_path().native();
    // The drive is taken as the first two characters of the current folder, so the cases assume
    // the tests run from a drive-letter folder.
    const std::wstring drive = current.substr(0, 2);
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"sub\\..\\x\\", current + L"\\x"},
        {L".", current},
        {L"\\wk-missing\\a\\..\\b", drive + L"\\wk-missing\\b"},
        {drive + L"x", current + L"\\x"},
        {L"C:\\Data\\.\\x", L"C:\\Data\\x"},
        {L"C:\\..\\x", L"C:\\..\\x"},  // absolute: GetFullPathNameW is not asked
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, wk::normalize_path(c.path).native()) << c.path;
    }
}

// The cases show that lengths are checked before case is ignored. Each pair is also tried in both
// orders, so the result must not depend on which name is the longer argument.
TEST(PathElementEqual, NeedsEqualLengthsAndIgnoresCase) {
    const struct {
        const wchar_t* x;
        const wchar_t* y;
        bool equal;
    } cases[] = {
        {L"Old", L"old", true},
        {L"\u00C9t\u00E9", L"\u00E9T\u00C9", true},
        {L"", L"", true},
        {L"Old", L"Olde", false},
        {L"Old", L"New", false},
        // Equal for the locale when case is ignored, but of different lengths.
        {L"stra\u00DFe", L"STRASSE", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, wk::path_element_equal(c.x, c.y)) << c.x << L" " << c.y;
        EXPECT_EQ(c.equal, wk::path_element_equal(c.y, c.x)) << c.y << L" " << c.x;
    }
}

// The wk-missing paths are not expected to exist, so only their normal forms are compared. For
// example, "C:\wk-missing\x\y\..\.." normalises to "C:\wk-missing", which is one element short of
// "C:\wk-missing\x". A relative "wk-missing\a" is resolved against the current folder before its
// last name is matched against "A" regardless of case.
TEST(PathsEqual, ComparesPathsThatDoNotExistByTheirNormalForms) {
    const std::wstring current = fs::current_path().native();
    const struct {
        std::wstring a;
        std::wstring b;
        bool equal;
    } cases[] = {
        {L"C:\\wk-missing\\x", L"C:\\wk-missing\\x", true},
        {L"C:/wk-missing//x", L"C:\\wk-missing\\x", true},
        {L"//server/share/x", L"\\\\server\\share\\x", true},
        {L"C:\\wk-missing\\Old\\", L"c:\\WK-MISSING\\old", true},
        {L"C:\\wk-missing\\.\\Old\\..\\New", L"C:\\wk-missing\\New", true},
        {L"wk-missing\\a", current + L"\\wk-missing\\A", true},
        {L"C:\\wk-missing\\Old", L"C:\\wk-missing\\Olde", false},
        {L"C:\\wk-missing\\Old", L"D:\\wk-missing\\Old", false},
        {L"C:\\wk-missing\\x", L"C:\\wk-missing\\x\\y\\..\\..", false},
        {L"C:\\..\\wk-missing", L"C:\\wk-missing", false},  // left unchanged by normalisation
        {L"C:\\wk-missing\\stra\u00DFe", L"C:\\wk-missing\\STRASSE", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, wk::paths_equal(c.a, c.b)) << c.a << L" | " << c.b;
        EXPECT_EQ(c.equal, wk::paths_equal(c.b, c.a)) << c.b << L" | " << c.a;
    }
}

// Each test gets a scratch folder holding Folder and Other. SetUp stops the test if the scratch
// folder could not be made.
class PathsEqualOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        fs::create_directories(base_ / L"Folder");
        fs::create_directories(base_ / L"Other");
    }

    // CharUpperBuffW converts in place over the whole length, so non-ASCII characters in the
    // scratch path are uppercased too and the result still names the same folder.
    static std::wstring upper(std::wstring text) {
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
        return text;
    }

    const wk_test::scratch_folder scratch_{L"wk-paths-test"};
    // Members are initialised in declaration order, so scratch_ already exists when its path is
    // read here. Swapping the two declarations would read from an object that has not been
    // constructed yet.
    const fs::path base_ = scratch_.path();
};

// Each pair names one folder by a different spelling: letter case, a trailing separator, slashes
// with dots, and the 8.3 short name.
TEST_F(PathsEqualOnDisk, NamesOfOneFolderAreEqualThroughTheFileSystem) {
    const fs::path folder = base_ / L"Folder";
    wchar_t short_name[MAX_PATH];
    fs::create_directories(base_ / L"LongFolderName");
    ASSERT_NE(0u, GetShortPathNameW((base_ / L"LongFolderName").c_str(), short_name, MAX_PATH));
    // Requiring a short name that differs from the long one makes a volume without short names
    // fail here, rather than let the last case pass without testing anything.
    ASSERT_NE(fs::path(short_name).filename(), fs::path(L"LongFolderName"));

    const struct {
        fs::path a;
        fs::path b;
    } cases[] = {
        {folder, upper(folder.native())},
        {folder, upper(folder.native()) + L"\\"},
        {folder, base_.native() + L"/x/../FOLDER/"},
        {base_ / L"LongFolderName", short_name},  // the names alone never match
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(wk::paths_equal(c.a, c.b)) << c.a << L" | " << c.b;
        EXPECT_TRUE(wk::paths_equal(c.b, c.a)) << c.b << L" | " << c.a;
    }
}

TEST_F(PathsEqualOnDisk, DifferentFoldersAreDifferentWhateverTheirNames) {
    EXPECT_FALSE(wk::paths_equal(base_ / L"Folder", base_ / L"Other"));
    EXPECT_FALSE(wk::paths_equal(base_ / L"Folder", base_));

    // A soft hyphen weighs nothing for the locale, so the normal forms of
    // these two folders compare equal; only the file system tells them apart.
    const fs::path first = base_ / L"Old\u00ADName";
    const fs::path second = base_ / L"OldName\u00AD";
    fs::create_directories(first);
    fs::create_directories(second);
    // This guards the premise: the names must already be equal by element comparison, or the
    // checks that follow would not show that the file system was consulted.
    ASSERT_TRUE(wk::path_element_equal(first.filename(), second.filename()));
    EXPECT_FALSE(wk::paths_equal(first, second));
    EXPECT_FALSE(wk::paths_equal(second, first));

    // Once one of them is gone, the normal forms decide.
    fs::remove(second);
    EXPECT_TRUE(wk::paths_equal(first, second));
}

}  // namespace
