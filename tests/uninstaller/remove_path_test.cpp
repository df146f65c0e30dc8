#include "uninstaller/remove_path.hpp"

#include "wk/core/unique_handle.hpp"
#include "wk/fs/program_path.hpp"

#include "testkit/second_process.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wk_test::entry_exists;
using wk_test::make_file;

// Keeps a file in use: open without letting others delete it, or as the
// program of a process (started suspended, ended on destruction).
class file_in_use {
public:
    file_in_use(const fs::path& path, bool as_program) {
        if (as_program) {
            program_.emplace(wk_test::program_file{path.native()}, L"", nullptr, CREATE_SUSPENDED);
            return;
        }
        file_.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    bool held() const { return file_ || (program_ && program_->started()); }

private:
    wk::unique_handle file_;
    std::optional<wk_test::second_process> program_;
};

class RemovePath : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.created()); }
    void TearDown() override {
        // What a case leaves read-only would outlive the scratch folder.
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch_.path(), ignored)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }

    fs::path at(const wchar_t* name) const { return scratch_.path() / name; }

    const wk_test::scratch_folder scratch_{L"remove_path"};
};

TEST_F(RemovePath, RemovesFilesAndEmptyFoldersAndNothingElse) {
    struct path_case {
        const char* what;
        const wchar_t* path;  // in the scratch folder
        std::function<bool(const fs::path&)> make;
        bool removed;  // else it stays as it was, or stays missing
    };
    const auto folder = [](DWORD attributes) {
        return [attributes](const fs::path& path) {
            return CreateDirectoryW(path.c_str(), nullptr) &&
                   (attributes == 0 || SetFileAttributesW(path.c_str(), attributes));
        };
    };
    const auto file = [](DWORD attributes) {
        return [attributes](const fs::path& path) { return make_file(path, attributes); };
    };
    const auto nothing = [](const fs::path&) { return true; };
    const auto folder_with_file = [](DWORD attributes) {
        return [attributes](const fs::path& path) {
            return CreateDirectoryW(path.c_str(), nullptr) && make_file(path / L"inside.txt") &&
                   (attributes == 0 || SetFileAttributesW(path.c_str(), attributes));
        };
    };
    const path_case cases[] = {
        {"file", L"plain.txt", file(FILE_ATTRIBUTE_NORMAL), true},
        {"read-only file", L"read-only.txt", file(FILE_ATTRIBUTE_READONLY), true},
        {"read-only hidden system file", L"system.dat",
         file(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), true},
        {"empty folder", L"empty", folder(0), true},
        {"read-only empty folder", L"empty read-only", folder(FILE_ATTRIBUTE_READONLY), true},
        {"folder that holds a file", L"full", folder_with_file(0), false},
        {"read-only folder that holds a file", L"full read-only", folder_with_file(FILE_ATTRIBUTE_READONLY), false},
        {"missing file", L"missing.txt", nothing, false},
        {"file in a missing folder", L"missing\\file.txt", nothing, false},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = at(c.path);
        ASSERT_TRUE(c.make(path));
        const DWORD attributes = GetFileAttributesW(path.c_str());
        EXPECT_EQ(c.removed, remove_path(path.native()));
        EXPECT_EQ(c.removed ? INVALID_FILE_ATTRIBUTES : attributes, GetFileAttributesW(path.c_str()));
        if (!c.removed && attributes != INVALID_FILE_ATTRIBUTES) {
            EXPECT_TRUE(entry_exists(path / L"inside.txt"));
        }
    }
}

TEST_F(RemovePath, LeavesAFileInUseAsItWas) {
    for (const bool as_program : {false, true}) {
        for (const DWORD read_only : {DWORD{0}, DWORD{FILE_ATTRIBUTE_READONLY}}) {
            SCOPED_TRACE(as_program ? "running program" : "open file");
            SCOPED_TRACE(read_only != 0 ? "read-only" : "writable");
            const fs::path path = at(L"in use.exe");
            ASSERT_TRUE(CopyFileW(wk::program_path().c_str(), path.c_str(), FALSE));
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), read_only | FILE_ATTRIBUTE_ARCHIVE));
            {
                const file_in_use in_use(path, as_program);
                ASSERT_TRUE(in_use.held());
                EXPECT_FALSE(remove_path(path.native()));
            }
            EXPECT_EQ(read_only, GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY)
                << "a failed removal keeps the read-only attribute";
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
            ASSERT_TRUE(DeleteFileW(path.c_str()));
        }
    }
}

// The reparse data of a junction (a mount point), which the SDK keeps in the
// driver headers.
struct mount_point_data {
    DWORD tag;
    WORD data_length;
    WORD reserved;
    WORD substitute_offset;
    WORD substitute_length;
    WORD print_offset;
    WORD print_length;
    wchar_t names[512];
};

// A junction at `link` to the folder `target`; false when the system cannot
// make one.
bool make_junction(const fs::path& link, const fs::path& target) {
    if (!CreateDirectoryW(link.c_str(), nullptr)) {
        return false;
    }
    const std::wstring substitute = L"\\??\\" + target.native();
    const std::wstring print = target.native();
    mount_point_data data{};
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.substitute_length = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    data.print_offset = static_cast<WORD>(data.substitute_length + sizeof(wchar_t));
    data.print_length = static_cast<WORD>(print.size() * sizeof(wchar_t));
    std::memcpy(data.names, substitute.c_str(), data.substitute_length + sizeof(wchar_t));
    std::memcpy(data.names + substitute.size() + 1, print.c_str(), data.print_length + sizeof(wchar_t));
    data.data_length = static_cast<WORD>(4 * sizeof(WORD) + data.print_offset + data.print_length + sizeof(wchar_t));
    const HANDLE folder = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    const bool made =
        folder != INVALID_HANDLE_VALUE &&
        DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &data, data.data_length + 8, nullptr, 0, &returned, nullptr);
    if (folder != INVALID_HANDLE_VALUE) {
        CloseHandle(folder);
    }
    if (!made) {
        RemoveDirectoryW(link.c_str());
    }
    return made;
}

bool make_symbolic_link(const fs::path& link, const fs::path& target, DWORD flags) {
    constexpr DWORD without_privilege = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags | without_privilege) ||
           CreateSymbolicLinkW(link.c_str(), target.c_str(), flags);
}

// Whether `link` is a link in the file system's eyes: some systems report
// success and make nothing.
bool is_link(const fs::path& link) {
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST_F(RemovePath, RemovesALinkItselfAndNeverWhatItPointsTo) {
    const fs::path target_folder = at(L"target folder");
    const fs::path target_file = target_folder / L"target.txt";
    ASSERT_TRUE(CreateDirectoryW(target_folder.c_str(), nullptr));
    ASSERT_TRUE(make_file(target_file, FILE_ATTRIBUTE_READONLY));
    struct link_case {
        const char* what;
        const wchar_t* link;
        std::function<bool(const fs::path&)> make;
    };
    const link_case cases[] = {
        {"junction to a folder that holds a file", L"junction",
         [&](const fs::path& link) { return make_junction(link, target_folder); }},
        {"symbolic link to a folder that holds a file", L"folder link",
         [&](const fs::path& link) { return make_symbolic_link(link, target_folder, SYMBOLIC_LINK_FLAG_DIRECTORY); }},
        {"symbolic link to a read-only file", L"file link",
         [&](const fs::path& link) { return make_symbolic_link(link, target_file, 0); }},
    };
    std::string not_made;
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = at(c.link);
        if (!c.make(link) || !is_link(link)) {
            // Wine 8 makes neither: junctions are refused, symbolic links
            // are reported as made but do not exist.
            not_made += std::string(not_made.empty() ? "" : "; ") + c.what;
            continue;
        }
        EXPECT_TRUE(remove_path(link.native()));
        EXPECT_FALSE(entry_exists(link));
        EXPECT_TRUE(entry_exists(target_folder));
        EXPECT_EQ(FILE_ATTRIBUTE_READONLY, GetFileAttributesW(target_file.c_str()) & FILE_ATTRIBUTE_READONLY);
    }
    if (!not_made.empty()) {
        GTEST_SKIP() << "this system does not make: " << not_made;
    }
}

}  // namespace
