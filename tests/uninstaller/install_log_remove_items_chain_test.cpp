// The count of this program's own folder levels left to the deletion helper,
// seen from a probe that runs from inside an installation: it lives in
// <scratch>\P\A\B, and <scratch>\P\Data holds a file.
#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wk_test::entry_exists;

constexpr wchar_t probe_name[] = L"install_log_remove_items_probe.exe";
constexpr DWORD probe_refused_move = 101;

// The argument that the program's runtime reads back as `path`: a trailing
// backslash is doubled, or it would escape the closing quote.
std::wstring quoted(const fs::path& path) {
    std::wstring text = path.native();
    if (!text.empty() && text.back() == L'\\') {
        text += L'\\';
    }
    return L"\"" + text + L"\"";
}

TEST(InstallLogRemoveItemsChain, CountsEachListedLevelFromTheProgramsFolderUp) {
    struct chain_case {
        const char* what;
        bool move_own_folder;
        std::vector<const wchar_t*> folders;  // kind-0 items in log order, below the scratch folder
        DWORD levels;
    };
    const chain_case cases[] = {
        {"own folder and its parent", false, {L"P\\A", L"P\\A\\B"}, 2},
        {"three levels", false, {L"P", L"P\\A", L"P\\A\\B"}, 3},
        {"a gap in the chain ends the count", false, {L"P", L"P\\A\\B"}, 1},
        {"no item for the own folder", false, {L"P", L"P\\A"}, 0},
        {"a failing folder outside the chain", false, {L"P\\A", L"P\\Data", L"P\\A\\B"}, 2},
        {"levels spelled otherwise", false, {L"p\\a\\", L"P/A/b"}, 2},
        {"levels listed from the inside out", false, {L"P\\A\\B", L"P\\A"}, 1},
        {"own folder no longer there", true, {L"P\\A", L"P\\A\\B"}, 2},
    };
    int serial = 0;
    bool move_refused = false;
    for (const chain_case& c : cases) {
        SCOPED_TRACE(c.what);
        const wk_test::scratch_folder scratch(L"install_log_remove_items_chain_" + std::to_wstring(++serial));
        ASSERT_TRUE(scratch.created());
        const fs::path own_folder = scratch.path() / L"P\\A\\B";
        const fs::path probe = own_folder / probe_name;
        fs::create_directories(own_folder);
        fs::create_directories(scratch.path() / L"P\\Data");
        ASSERT_TRUE(wk_test::make_file(scratch.path() / L"P\\Data\\kept.txt"));
        ASSERT_TRUE(CopyFileW(wk_test::program_beside(probe_name).c_str(), probe.c_str(), TRUE));

        std::wstring arguments = c.move_own_folder ? L"--move-own-folder" : L"";
        for (const wchar_t* folder : c.folders) {
            arguments += L" 0 " + quoted(scratch.path() / folder);
        }
        const DWORD levels = wk_test::second_process(wk_test::program_file{probe.native()}, arguments).wait(30000);
        if (c.move_own_folder && levels == probe_refused_move) {
            move_refused = true;
            continue;
        }
        EXPECT_EQ(c.levels, levels);
        for (const wchar_t* kept : {L"P\\A", L"P\\Data\\kept.txt"}) {
            EXPECT_TRUE(entry_exists(scratch.path() / kept)) << fs::path(kept).string();
        }
    }
    if (move_refused) {
        GTEST_SKIP() << "this system does not rename the folder of a running program";
    }
}

}  // namespace
