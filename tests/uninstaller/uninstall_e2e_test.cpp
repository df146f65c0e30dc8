// Whole uninstallations of sample installations by the real Uninstall.exe,
// driven as a user drives it: Uninstall, Yes, and then the uninstaller's own
// file and folders removed by the deletion helper after it has exited.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/helper_files.hpp"
#include "testkit/sample_key.hpp"
#include "testkit/second_process.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "tests/uninstaller/sample_installation.hpp"
#include "uninstaller/product_conventions.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/registry/reg_key.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

bool key_exists(const std::wstring& subkey) {
    return static_cast<bool>(wk::reg_key::open_local_machine(subkey));
}

// What the sample product's unregistration run was given.
std::wstring unregistration_command_line() {
    std::wstring text;
    const wk::reg_key key = wk::reg_key::open_local_machine(sample::sample_key);
    if (key) {
        key.read_string(L"UnregisterCommandLine", text);
    }
    return text;
}

// Runs the uninstaller of the installation through its dialog: the check box
// as asked, Uninstall, Yes; then waits until it has ended.
DWORD uninstall(const std::filesystem::path& uninstaller, bool keep_private) {
    const wk_test::second_process program(wk_test::program_file{uninstaller.wstring()});
    const HWND dialog = wk_test::wait_for_main_dialog(program.id());
    EXPECT_NE(nullptr, dialog);
    if (dialog == nullptr) {
        return STILL_ACTIVE;
    }
    if (keep_private) {
        SendDlgItemMessageW(dialog, IDC_KEEP_PRIVATE, BM_SETCHECK, BST_CHECKED, 0);
    }
    wk_test::press(dialog, IDOK);
    const HWND confirmation = wk_test::wait_for_message_box(program.id());
    EXPECT_NE(nullptr, confirmation);
    wk_test::press(confirmation, IDYES);
    return program.wait(60000);
}

// The files registered for deletion at the next restart, as one text.
std::wstring pending_deletions() {
    std::vector<wchar_t> names(65536);
    DWORD size = static_cast<DWORD>(names.size() * sizeof(wchar_t));
    HKEY session = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      &session) != ERROR_SUCCESS) {
        return L"";
    }
    const LSTATUS status = RegQueryValueExW(session, L"PendingFileRenameOperations", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(names.data()), &size);
    RegCloseKey(session);
    return status == ERROR_SUCCESS ? std::wstring(names.data(), size / sizeof(wchar_t)) : L"";
}

// Whether every helper file that was not there before is gone, or is
// registered for deletion at the next restart.
bool new_helper_files_gone(const std::set<std::wstring>& before) {
    const std::wstring pending = pending_deletions();
    return std::ranges::all_of(wk_test::new_helper_files(before),
                               [&](const std::wstring& name) { return pending.find(name) != std::wstring::npos; });
}

struct uninstall_case {
    const char* name;
    const wchar_t* options;
    bool keep_private;
};

class UninstallTest : public ::testing::TestWithParam<uninstall_case> {};

TEST_P(UninstallTest, RemovesWhatTheLogListsAndThenItself) {
    const uninstall_case& c = GetParam();
    const wk_test::sample_installation installation(L"uninstall_e2e", c.options);
    ASSERT_TRUE(installation.installed());
    const std::set<std::wstring> helpers_before = wk_test::helper_files();

    EXPECT_EQ(0u, uninstall(installation.uninstaller(), c.keep_private));

    // The product unregistered itself with the switch for the choice made.
    const std::wstring product = (installation.program_folder() / L"Planora6.exe").wstring();
    EXPECT_EQ(L"\"" + product + L"\"" + (c.keep_private ? unregister_file_types_switch : unregister_switch),
              unregistration_command_line());
    EXPECT_FALSE(std::filesystem::exists(installation.install_log()));

    // What the uninstall run could not remove, the uninstaller's own file and
    // folders, goes once it has exited.
    const std::vector<std::filesystem::path> survivors =
        sample::expected_survivors(installation.items(), c.keep_private);
    const auto survives = [&](const std::filesystem::path& path) {
        return std::find(survivors.begin(), survivors.end(), path) != survivors.end();
    };
    const auto as_expected = [&](const wk_test::receipt_item& item) {
        return !names_path(item.kind) || survives(item.path) == std::filesystem::exists(item.path);
    };
    EXPECT_TRUE(wk_test::wait_until(
        [&] { return std::all_of(installation.items().begin(), installation.items().end(), as_expected); }, 30000));
    for (const auto& item : installation.items()) {
        EXPECT_TRUE(as_expected(item)) << item.path << (survives(item.path) ? " is gone" : " is still there");
    }
    // The kind-5 item took the uninstall entry with it, unless the broken log
    // hid it.
    const auto entry =
        std::find_if(installation.items().begin(), installation.items().end(),
                     [](const wk_test::receipt_item& item) { return item.kind == log_kind::uninstall_key; });
    const bool entry_listed = entry != installation.items().end() && entry->read;
    EXPECT_EQ(!entry_listed, key_exists(product_uninstall_key(planora_6)));
    EXPECT_TRUE(wk_test::wait_until([&] { return new_helper_files_gone(helpers_before); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(
    Uninstallations, UninstallTest,
    ::testing::Values(uninstall_case{"Everything", L"", false}, uninstall_case{"KeepPrivate", L"", true},
                      uninstall_case{"Utf16Log", L"--encoding utf16", false},
                      uninstall_case{"LogBrokenHalfway", L"--broken", false},
                      uninstall_case{"ProductAsksForAssociationRefresh", L"--unregister-exit-code -10", false},
                      uninstall_case{"InCzech", L"--language 12", true}),
    [](const ::testing::TestParamInfo<uninstall_case>& info) { return std::string(info.param.name); });

// After a completed uninstallation, an uninstaller run again finds no install
// log and no product: it removes nothing, and its helper climbs only the
// empty folders above its own file.
TEST(SecondRun, FindsNothingAndRemovesNothing) {
    const wk_test::sample_installation installation(L"uninstall_again");
    ASSERT_TRUE(installation.installed());
    const std::filesystem::path copy = installation.root() / L"Again" / L"Uninstall.exe";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(installation.uninstaller(), copy);
    ASSERT_EQ(0u, uninstall(installation.uninstaller(), false));
    ASSERT_TRUE(wk_test::wait_until([&] { return !std::filesystem::exists(installation.program_folder()); }, 30000));
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(installation.root())) {
        left.push_back(entry.path());
    }

    EXPECT_EQ(0u, uninstall(copy, false));
    EXPECT_TRUE(wk_test::wait_until([&] { return !std::filesystem::exists(copy.parent_path()); }, 30000));
    for (const auto& path : left) {
        if (path != copy && path != copy.parent_path()) {
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(installation.root()));
}

}  // namespace
