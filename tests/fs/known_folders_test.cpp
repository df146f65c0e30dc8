#include "wk/fs/known_folders.hpp"

#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_key.hpp"

#include <knownfolders.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The shell reads the folders from "User Shell Folders": the user's under
// HKEY_CURRENT_USER, ProgramData under HKEY_LOCAL_MACHINE. Both predefined
// keys of this process point at one scratch key, so each test sets the
// shell's answers itself. Every cached folder is looked up once per process:
// each test below owns one of them.
class KnownFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, shell_folders_.get());
        ASSERT_TRUE(user_.active());
        ASSERT_TRUE(machine_.active());
    }

    void set_folder(const wchar_t* name, const std::wstring& path) {
        ASSERT_TRUE(shell_folders_.set_string(name, REG_EXPAND_SZ, path)) << name;
    }

    wk_test::scratch_key root_{L"known_folders"};
    wk_test::writable_key shell_folders_{root_.get(),
                                         L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"};
    wk_test::predefined_key_redirect user_{HKEY_CURRENT_USER, root_.get()};
    wk_test::predefined_key_redirect machine_{HKEY_LOCAL_MACHINE, root_.get()};
};

TEST_F(KnownFolders, LookUpGivesTheShellsCurrentAnswer) {
    set_folder(L"Personal", L"C:\\wk-documents-a");
    EXPECT_EQ(L"C:\\wk-documents-a", wk::known_folder_path(FOLDERID_Documents).native());
    set_folder(L"Personal", L"C:\\wk-documents-b");
    EXPECT_EQ(L"C:\\wk-documents-b", wk::known_folder_path(FOLDERID_Documents).native());
}

TEST_F(KnownFolders, UnknownFolderThrowsTheShellsResult) {
    const KNOWNFOLDERID unknown = {0x5ead623c, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
    PWSTR raw = nullptr;
    const HRESULT expected = SHGetKnownFolderPath(unknown, KF_FLAG_DONT_VERIFY, nullptr, &raw);
    CoTaskMemFree(raw);
    ASSERT_TRUE(FAILED(expected));
    try {
        wk::known_folder_path(unknown);
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& error) {
        EXPECT_EQ(static_cast<int>(expected), error.code().value());
        EXPECT_EQ(std::system_category(), error.code().category());
    }
}

TEST_F(KnownFolders, DocumentsFolderAsksTheShellOnce) {
    set_folder(L"Personal", L"C:\\wk-documents-first");
    const std::filesystem::path first = wk::documents_folder();
    EXPECT_EQ(L"C:\\wk-documents-first", first.native());

    // The shell would now answer otherwise; the cache does not ask it.
    set_folder(L"Personal", L"C:\\wk-documents-second");
    ASSERT_EQ(L"C:\\wk-documents-second", wk::known_folder_path(FOLDERID_Documents).native());
    EXPECT_EQ(first, wk::documents_folder());
    EXPECT_EQ(first, wk::documents_folder());
}

TEST_F(KnownFolders, ProgramDataFolderIsTheMakersFolderBelowIt) {
    set_folder(L"Common AppData", L"C:\\wk-program-data");
    EXPECT_EQ(L"C:\\wk-program-data\\Wendrak", wk::program_data_folder().native());
    // Neither verified nor created.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"C:\\wk-program-data"));
}

TEST_F(KnownFolders, RoamingFolderEndingInABackslashGetsNoSecondOne) {
    set_folder(L"AppData", L"C:\\wk-roaming\\");
    EXPECT_EQ(L"C:\\wk-roaming\\Wendrak", wk::roaming_app_data_folder().native());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"C:\\wk-roaming"));
}

// The user may set every variable of the environment; the system's own
// temporary folder follows none of them.
TEST(SystemTempFolder, IsTempInTheWindowsFolderWhateverTheEnvironmentSays) {
    wchar_t windows[MAX_PATH] = {};
    ASSERT_NE(0u, GetSystemWindowsDirectoryW(windows, MAX_PATH));
    const std::filesystem::path expected = std::filesystem::path(windows) / L"Temp";
    // clang-format off
    const wk_test::scoped_environment_variable settings[] = {
        {L"TEMP", L"C:\\wk-user-temp"},
        {L"TMP", L"C:\\wk-user-tmp"},
        {L"USERPROFILE", L"C:\\wk-profile"},
        {L"windir", L"C:\\wk-windir"},
        {L"SystemRoot", L"C:\\wk-system-root"},
    };
    // clang-format on
    EXPECT_EQ(expected, wk::system_temp_folder());
    EXPECT_TRUE(std::filesystem::is_directory(wk::system_temp_folder()));
}

}  // namespace
