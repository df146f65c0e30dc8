// The deletion helper's file and its start, step by step: the security it is
// created with, its lock against another program of the user, and the start
// that runs nothing but the checked file, whatever happened to the way to it.
#include "delete_helper/delete_request.hpp"
#include "uninstaller/helper_file.hpp"
#include "uninstaller/helper_start.hpp"
#include "wk/core/unique_handle.hpp"

#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/handoff_intruder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::byte> read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
    return std::vector<std::byte>(first, first + bytes.size());
}

// The file's bytes, read beside the helper file's lock, which may delete it.
std::vector<std::byte> read_locked_bytes(const fs::path& path) {
    const wk::unique_handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    if (!file) {
        return {};
    }
    std::vector<std::byte> bytes(GetFileSize(file.get(), nullptr));
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return {};
    }
    bytes.resize(read);
    return bytes;
}

bool is_sid(PSID sid, WELL_KNOWN_SID_TYPE type) {
    BYTE expected[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof expected;
    return CreateWellKnownSid(type, nullptr, expected, &size) && EqualSid(sid, expected);
}

// Wine keeps no security descriptor of a file (it answers with one made from
// the Unix file's mode), so what is read back is the descriptor the file is
// created with.
TEST(HelperFileSecurity, OwnedByAdministratorsForSystemAndAdministratorsOnlyAndNothingInherited) {
    const wk::unique_local security = helper_file_security();
    ASSERT_TRUE(security);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(security.get(), &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the folder";

    PSID owner = nullptr;
    BOOL owner_defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(security.get(), &owner, &owner_defaulted));
    EXPECT_TRUE(is_sid(owner, WinBuiltinAdministratorsSid));

    BOOL present = FALSE;
    PACL dacl = nullptr;
    BOOL dacl_defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorDacl(security.get(), &present, &dacl, &dacl_defaulted));
    ASSERT_TRUE(present && dacl != nullptr) << "a null DACL would let everybody in";
    ACL_SIZE_INFORMATION size{};
    ASSERT_TRUE(GetAclInformation(dacl, &size, sizeof size, AclSizeInformation));
    ASSERT_EQ(2u, size.AceCount);
    const WELL_KNOWN_SID_TYPE trustees[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid};
    for (DWORD i = 0; i < size.AceCount; ++i) {
        SCOPED_TRACE(i);
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &entry));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, allowed->Header.AceType);
        EXPECT_EQ(0, allowed->Header.AceFlags);
        EXPECT_EQ(static_cast<ACCESS_MASK>(FILE_ALL_ACCESS), allowed->Mask);
        EXPECT_TRUE(is_sid(const_cast<DWORD*>(&allowed->SidStart), trustees[i]));
    }
}

class HelperFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        ASSERT_TRUE(fs::create_directory(way_));
        ASSERT_FALSE(bytes_.empty());
    }

    const wk_test::scratch_folder scratch_{L"helper_file_test"};
    // The folder the file is written in.
    const fs::path way_ = scratch_.path() / L"temp";
    const std::vector<std::byte> bytes_ = read_bytes(wk_test::program_beside(L"handoff_standin_helper.exe"));
};

TEST_F(HelperFile, AnotherProgramCanNeitherOverwriteNorRenameNorDeleteTheLockedFile) {
    helper_file file(way_, bytes_);
    ASSERT_TRUE(file.lock_and_verify(bytes_));
    const fs::path attempts = scratch_.path() / L"attempts.txt";

    const wk_test::second_process intruder(wk_test::intruder_program,
                                           L"\"" + file.path().native() + L"\" \"" + attempts.native() + L"\"");
    ASSERT_TRUE(intruder.started());
    ASSERT_EQ(0u, intruder.wait(30000));

    std::ifstream lines(attempts);
    const std::string report((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    EXPECT_EQ("0\n0\n0\n", report) << "overwriting, renaming and deleting the file all fail";
    EXPECT_TRUE(bytes_ == read_locked_bytes(file.path())) << "the file holds what was written";
    file.discard();
    EXPECT_FALSE(fs::exists(file.path()));
}

// Whether this system deletes a file marked for deletion through a handle
// after the folder that held it was renamed. Windows does, wherever the file
// now lies; Wine deletes by the name the file was opened with, and not at all
// once that name leads to another file.
bool deletes_through_renamed_folders(const fs::path& scratch) {
    const fs::path folder = scratch / L"probe";
    const fs::path moved = scratch / L"probe aside";
    fs::create_directory(folder);
    std::ofstream(folder / L"file") << "probe";
    wk::unique_handle file(
        CreateFileW((folder / L"file").c_str(), DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    fs::rename(folder, moved);
    fs::create_directory(folder);
    std::ofstream(folder / L"file") << "other";
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
    file.reset();
    return !fs::exists(moved / L"file");
}

TEST_F(HelperFile, AChangedWayToTheCheckedFileStartsNothing) {
    const bool deletes_moved_files = deletes_through_renamed_folders(scratch_.path());
    const fs::path marker = scratch_.path() / L"intruder ran";
    const wk_test::scoped_environment_variable marker_setting(wk_test::intruder_marker_variable, marker.native());
    helper_file file(way_, bytes_);
    ASSERT_TRUE(file.lock_and_verify(bytes_));

    // Another program renames the folder aside and puts its own program at
    // the helper's name in a new folder of the old name.
    const fs::path name = file.path().filename();
    const fs::path aside = scratch_.path() / L"temp aside";
    fs::rename(way_, aside);
    fs::create_directory(way_);
    fs::copy_file(wk_test::program_beside(wk_test::intruder_program), way_ / name);

    const wk::unique_handle inherited(OpenProcess(SYNCHRONIZE, TRUE, GetCurrentProcessId()));
    ASSERT_TRUE(inherited);
    const std::wstring mapping_name = delete_request_mapping_prefix + std::wstring(L"0");
    const wk::unique_handle started = start_helper(file, mapping_name, inherited.get());
    EXPECT_FALSE(started);
    // Whatever was started has had its run before the mark is looked for.
    wk_test::exit_code_within(started.get(), 30000);

    EXPECT_FALSE(fs::exists(marker)) << "the other program never runs";
    EXPECT_TRUE(fs::exists(way_ / name)) << "the other program's file is not the step's to delete";
    EXPECT_EQ(deletes_moved_files, !fs::exists(aside / name)) << "the checked file is deleted where the system can";
}

}  // namespace
