// A run broken by an exception ends quietly: raised in the prepare step, the
// program exits with 0 without a window; raised inside the main dialog, the
// dialog ends as not completed, so nothing is handed to the deletion helper.
// The program under test is the real one built with malformed texts (see
// faulty_strings.rc), copied into a sample installation beside its
// uninstaller.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "testkit/second_process.hpp"
#include "tests/uninstaller/sample_installation.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Whether a process of the deletion helper (a "wk-*.tmp" program) runs.
bool deletion_helper_runs() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        const std::wstring name = entry.szExeFile;
        found = name.starts_with(L"wk-") && name.ends_with(L".tmp");
    }
    CloseHandle(snapshot);
    return found;
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installation_.installed());
        std::filesystem::copy_file(wk_test::program_beside(L"uninstall_faulty_strings.exe"), program_);
    }

    wk_test::sample_installation installation_{L"fault_test"};
    const std::filesystem::path program_ = installation_.program_folder() / L"Faulty.exe";
};

TEST_F(FaultTest, ExceptionInPrepareEndsTheRunQuietly) {
    const wk_test::second_process product(
        wk_test::program_file{(installation_.program_folder() / L"Planora6.exe").wstring()});
    const HWND product_window = wk_test::wait_for_message_box(product.id());
    ASSERT_NE(nullptr, product_window);

    // Its question to close the product cannot be formatted: no box, no
    // dialog, exit code 0.
    const wk_test::second_process faulty(wk_test::program_file{program_.wstring()});
    EXPECT_EQ(0u, faulty.wait());

    wk_test::press(product_window, IDOK);
    EXPECT_EQ(0u, product.wait());
    EXPECT_TRUE(std::filesystem::exists(installation_.install_log()));
}

TEST_F(FaultTest, ExceptionInTheMainDialogHandsNothingOver) {
    const wk_test::second_process faulty(wk_test::program_file{program_.wstring()});
    const HWND dialog = wk_test::wait_for_main_dialog(faulty.id());
    ASSERT_NE(nullptr, dialog);
    // The confirmation cannot be formatted.
    wk_test::press(dialog, IDOK);
    EXPECT_EQ(0u, faulty.wait());

    // A handed-over run would have its helper waiting for this program's
    // end before deleting anything.
    EXPECT_FALSE(deletion_helper_runs());
    EXPECT_TRUE(std::filesystem::exists(program_));
    for (const wk_test::receipt_item& item : installation_.items()) {
        if (item.kind <= 4) {
            EXPECT_TRUE(std::filesystem::exists(item.path)) << item.path;
        }
    }
}

}  // namespace
