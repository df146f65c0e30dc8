// The real deletion helper, started by a stand-in of the uninstaller that
// publishes a real record in a real file mapping: what it deletes, when, how
// far it climbs, and how it deletes itself.
#include "wk/core/unique_handle.hpp"

#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "testkit/wait.hpp"
#include "tests/support/process_tree_watch.hpp"
#include "tests/support/scoped_environment.hpp"
#include "tests/support/scratch_folder.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr wchar_t session_manager_key[] = L"System\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t pending_renames_value[] = L"PendingFileRenameOperations";

std::wstring quoted(const fs::path& path) {
    return L"\"" + path.native() + L"\"";
}

// One hand-off: uninstaller_standin publishes the record, starts the helper,
// waits for the event and stays until end_uninstaller.
class handoff {
public:
    handoff(const wchar_t* mode, const fs::path& helper, const fs::path& file, int levels, const fs::path& report)
        : standin_(L"uninstaller_standin.exe", std::wstring(mode) + L" " + quoted(helper) + L" " + quoted(file) + L" " +
                                                   std::to_wstring(levels) + L" " + quoted(report)) {
        std::ifstream lines(report);
        std::uintptr_t helper_process = 0;
        if (standin_.ready() && lines >> event_set_ >> mapping_left_open_ >> helper_process) {
            helper_.reset(reinterpret_cast<HANDLE>(helper_process));
        }
    }

    // Whether the stand-in got as far as its report.
    bool ready() const { return static_cast<bool>(helper_); }
    bool event_set() const { return event_set_ != 0; }
    bool mapping_left_open() const { return mapping_left_open_ != 0; }

    // Lets the stand-in end; its exit code.
    DWORD end_uninstaller() { return standin_.quit(); }

    DWORD wait_helper(DWORD milliseconds) const { return WaitForSingleObject(helper_.get(), milliseconds); }

    // The helper's exit code once it has ended, STILL_ACTIVE when it has not
    // within the time.
    DWORD helper_exit_code(DWORD milliseconds = 30000) const {
        return wk_test::exit_code_within(helper_.get(), milliseconds);
    }

private:
    wk_test::waiting_process standin_;
    int event_set_ = 0;
    int mapping_left_open_ = 0;
    wk::unique_handle helper_;
};

// The entries of the system's list of files to delete or rename at the next
// restart: pairs of an NT path and a new name, empty for a deletion.
std::vector<std::wstring> pending_renames() {
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, session_manager_key, pending_renames_value, RRF_RT_REG_MULTI_SZ, nullptr,
                     nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1);
    RegGetValueW(HKEY_LOCAL_MACHINE, session_manager_key, pending_renames_value, RRF_RT_REG_MULTI_SZ, nullptr,
                 data.data(), &size);
    std::vector<std::wstring> entries;
    // Each string ends with a NUL, and the list with one more; new names
    // may be empty strings.
    const std::size_t units = size / sizeof(wchar_t);
    for (std::size_t start = 0; start + 1 < units;) {
        std::wstring entry(data.data() + start);
        start += entry.size() + 1;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Stores the list again; an empty list removes the value.
void store_pending_renames(const std::vector<std::wstring>& entries) {
    std::wstring data;
    for (const std::wstring& entry : entries) {
        data += entry;
        data += L'\0';
    }
    if (data.find_first_not_of(L'\0') == std::wstring::npos) {
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, session_manager_key, pending_renames_value);
        return;
    }
    data += L'\0';
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, session_manager_key, pending_renames_value, REG_MULTI_SZ, data.c_str(),
                    static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

// Whether the file is listed for deletion at the next restart; the entry is
// taken out of the list again.
bool take_pending_deletion(const fs::path& file) {
    std::vector<std::wstring> entries = pending_renames();
    const std::wstring nt_path = L"\\??\\" + file.native();
    for (auto entry = entries.begin(); entry != entries.end() && entry + 1 != entries.end(); ++entry) {
        if (CompareStringOrdinal(entry->c_str(), -1, nt_path.c_str(), -1, TRUE) == CSTR_EQUAL && entry[1].empty()) {
            entries.erase(entry, entry + 2);
            store_pending_renames(entries);
            return true;
        }
    }
    return false;
}

class DeleteHelper : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.created()); }

    fs::path in_scratch(const fs::path& relative) const { return scratch_.path() / relative; }

    // A copy of the built helper in a folder of its own.
    fs::path place_helper(const fs::path& folder) const {
        const fs::path helper = in_scratch(folder) / L"delete_helper.exe";
        fs::create_directories(helper.parent_path());
        fs::copy_file(wk_test::program_beside(L"delete_helper.exe"), helper);
        return helper;
    }

    // A file with its folders; the uninstaller's file in most tests.
    fs::path place_file(const fs::path& relative) const {
        fs::create_directories(in_scratch(relative).parent_path());
        EXPECT_TRUE(scratch_.write_file(relative, "MZ"));
        return in_scratch(relative);
    }

    // The hand-off's report lies in the scratch folder itself, which keeps it
    // from being removed by a climb.
    handoff start(const wchar_t* mode, const fs::path& helper, const fs::path& file, int levels) const {
        return handoff(mode, helper, file, levels, in_scratch(L"report.txt"));
    }

    const wk_test::scratch_folder scratch_{L"delete_helper_test"};
};

void expect_deleted_itself(const fs::path& helper) {
    EXPECT_TRUE(wk_test::wait_until([&] { return !fs::exists(helper); }, 20000))
        << "the interpreter deletes the helper";
}

struct climb_case {
    const char* what;
    const wchar_t* helper_folder;
    const wchar_t* root;
    int levels;
    const wchar_t* keeper;  // a file that keeps its folder, or null
    // Which of the folders root, root\one and root\one\two remain.
    bool root_left;
    bool one_left;
    bool two_left;
};

const climb_case climb_cases[] = {
    {"no level", L"helper0", L"app0", 0, nullptr, true, true, true},
    {"two levels, helper in a folder with blanks", L"helper folder 1", L"app1", 2, nullptr, true, false, false},
    {"every empty folder upwards", L"helper folder 2", L"app2", -1, nullptr, false, false, false},
    {"the first folder that stays ends the climb", L"helper3", L"app3", -1, L"app3\\one\\kept.txt", true, true, false},
};

TEST_F(DeleteHelper, DeletesTheFileAfterTheUninstallerEndedAndRemovesTheCountedFolders) {
    for (const climb_case& c : climb_cases) {
        SCOPED_TRACE(c.what);
        const fs::path helper = place_helper(c.helper_folder);
        const fs::path root = in_scratch(c.root);
        const fs::path file = place_file(fs::path(c.root) / L"one\\two\\Uninstall.exe");
        if (c.keeper != nullptr) {
            place_file(c.keeper);
        }
        handoff run = start(L"record", helper, file, c.levels);
        ASSERT_TRUE(run.ready());
        EXPECT_TRUE(run.event_set());
        EXPECT_FALSE(run.mapping_left_open()) << "the helper closes the mapping before it sets the event";

        // The helper waits for the uninstaller's end before it touches anything.
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), run.wait_helper(500));
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(0u, run.end_uninstaller());
        EXPECT_EQ(0u, run.helper_exit_code());

        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(c.root_left, fs::exists(root));
        EXPECT_EQ(c.one_left, fs::exists(root / L"one"));
        EXPECT_EQ(c.two_left, fs::exists(root / L"one\\two"));
        EXPECT_TRUE(fs::exists(scratch_.path())) << "the climb stops at the first folder that is not empty";
        expect_deleted_itself(helper);
    }
}

TEST_F(DeleteHelper, WithoutAMappingSetsTheEventAndDeletesOnlyItself) {
    const fs::path helper = place_helper(L"helper");
    const fs::path file = place_file(L"app\\Uninstall.exe");
    handoff run = start(L"missing", helper, file, -1);
    ASSERT_TRUE(run.ready());
    EXPECT_TRUE(run.event_set());
    // Nothing to wait for: the helper ends while the uninstaller still runs.
    EXPECT_EQ(0u, run.helper_exit_code());
    EXPECT_EQ(0u, run.end_uninstaller());
    EXPECT_TRUE(fs::exists(file));
    expect_deleted_itself(helper);
}

TEST_F(DeleteHelper, ARecordWithoutTerminatorEndsThePathWithinItsField) {
    const fs::path helper = place_helper(L"helper");
    // A path of exactly 259 units, which the record holds without a NUL.
    const fs::path folder = in_scratch(L"app");
    const std::size_t name_units = 259 - (folder.native().size() + 1) - std::wstring(L"\\Uninstall.exe").size();
    const fs::path file = place_file(fs::path(L"app") / std::wstring(name_units, L'n') / L"Uninstall.exe");
    ASSERT_EQ(259u, file.native().size());

    handoff run = start(L"unterminated", helper, file, -1);
    ASSERT_TRUE(run.ready());
    EXPECT_TRUE(run.event_set());
    EXPECT_EQ(0u, run.end_uninstaller());
    EXPECT_EQ(0u, run.helper_exit_code());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder));
    expect_deleted_itself(helper);
}

struct lock_case {
    const char* what;
    bool released_while_retried;
};

const lock_case lock_cases[] = {
    {"released while the helper retries", true},
    {"locked for good", false},
};

TEST_F(DeleteHelper, RetriesALockedFileAndLeavesItWhenItStaysLocked) {
    int run_number = 0;
    for (const lock_case& c : lock_cases) {
        SCOPED_TRACE(c.what);
        const std::wstring number = std::to_wstring(run_number++);
        const fs::path helper = place_helper(L"helper" + number);
        const fs::path file = place_file(fs::path(L"app" + number) / L"Uninstall.exe");
        // Opened without delete sharing, so that deleting it fails.
        wk::unique_handle lock(
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);

        handoff run = start(L"record", helper, file, 1);
        ASSERT_TRUE(run.ready());
        EXPECT_EQ(0u, run.end_uninstaller());
        if (c.released_while_retried) {
            EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), run.wait_helper(1000)) << "still retrying";
            lock.reset();
        }
        EXPECT_EQ(0u, run.helper_exit_code());
        EXPECT_EQ(!c.released_while_retried, fs::exists(file));
        EXPECT_EQ(!c.released_while_retried, fs::exists(file.parent_path())) << "the file's folder";
        expect_deleted_itself(helper);
    }
}

// COMSPEC is the user's to set: the helper never starts what it names.
struct interpreter_case {
    const char* what;
    std::optional<std::wstring> comspec;  // "<planted>" stands for planted_interpreter.exe
};

const interpreter_case interpreter_cases[] = {
    {"COMSPEC unset", std::nullopt},
    {"COMSPEC longer than a path", L"C:\\" + std::wstring(300, L'c') + L".exe"},
    {"COMSPEC naming no file", L"C:\\windows\\system32\\no-such-interpreter.exe"},
    {"COMSPEC naming another program", L"<planted>"},
};

TEST_F(DeleteHelper, TheSystemInterpreterDeletesItWhateverCOMSPECSays) {
    const fs::path planted = in_scratch(L"planted\\cmd.exe");
    fs::create_directories(planted.parent_path());
    fs::copy_file(wk_test::program_beside(L"planted_interpreter.exe"), planted);
    int run_number = 0;
    for (const interpreter_case& c : interpreter_cases) {
        SCOPED_TRACE(c.what);
        const std::wstring number = std::to_wstring(run_number++);
        const fs::path helper = place_helper(L"helper " + number);
        const fs::path file = place_file(fs::path(L"app" + number) / L"Uninstall.exe");
        const wk_test::scoped_environment_variable comspec(
            L"COMSPEC", c.comspec == L"<planted>" ? std::optional(planted.native()) : c.comspec);

        handoff run = start(L"record", helper, file, 0);
        ASSERT_TRUE(run.ready());
        EXPECT_EQ(0u, run.end_uninstaller());
        EXPECT_EQ(0u, run.helper_exit_code());
        EXPECT_FALSE(fs::exists(file));
        expect_deleted_itself(helper);
        EXPECT_FALSE(take_pending_deletion(helper));
        EXPECT_FALSE(fs::exists(planted.native() + L".ran")) << "the planted interpreter never runs";
    }
}

std::wstring system_folder() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring short_path(const fs::path& path) {
    wchar_t short_form[MAX_PATH] = {};
    GetShortPathNameW(path.c_str(), short_form, MAX_PATH);
    return short_form;
}

std::wstring without_trailing_backslash(std::wstring folder) {
    if (folder.ends_with(L'\\')) {
        folder.pop_back();
    }
    return folder;
}

// The helper started alone, with a mapping name that nothing holds, goes
// straight to its own deletion; the debugger sees the interpreter it starts.
TEST_F(DeleteHelper, StartsTheSystemInterpreterInTheSystemFolderWithoutAutoRunOrExpansion) {
    const fs::path helper = place_helper(L"helper folder");
    const std::wstring helper_short_path = short_path(helper);
    const wk_test::process_tree_watch watch(helper.native(), L"WkDeleteHelperTest.nothing", 30000);
    ASSERT_TRUE(watch.all_ended());
    ASSERT_EQ(2u, watch.starts().size()) << "the helper and the interpreter";
    const wk_test::process_start& interpreter = watch.starts()[1];
    EXPECT_EQ(L"\"" + system_folder() + L"\\cmd.exe\" /d /v:off /c del \"" + helper_short_path + L"\" > nul",
              interpreter.command_line);
    EXPECT_EQ(system_folder(), without_trailing_backslash(interpreter.current_folder));
    expect_deleted_itself(helper);
}

// A folder named like a variable of the environment, which the interpreter
// would expand to another folder holding a file of the same name.
struct expansion_case {
    const char* what;
    const wchar_t* folder;
};

const expansion_case expansion_cases[] = {
    {"percent signs", L"%WK_DECOY%"},
    {"exclamation marks", L"!WK_DECOY!"},
};

TEST_F(DeleteHelper, APathTheInterpreterWouldExpandIsDeletedAtTheNextRestart) {
    const wk_test::scoped_environment_variable decoy_name(L"WK_DECOY", L"decoy");
    const fs::path decoy = place_file(L"decoy\\delete_helper.exe");
    int run_number = 0;
    for (const expansion_case& c : expansion_cases) {
        SCOPED_TRACE(c.what);
        const fs::path helper = place_helper(c.folder);
        const fs::path file = place_file(fs::path(L"app" + std::to_wstring(run_number++)) / L"Uninstall.exe");

        handoff run = start(L"record", helper, file, 0);
        ASSERT_TRUE(run.ready());
        EXPECT_EQ(0u, run.end_uninstaller());
        EXPECT_EQ(0u, run.helper_exit_code());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(fs::exists(helper));
        EXPECT_TRUE(take_pending_deletion(helper));
        EXPECT_TRUE(fs::exists(decoy)) << "nothing outside the helper's own file is deleted";
    }
}

}  // namespace
