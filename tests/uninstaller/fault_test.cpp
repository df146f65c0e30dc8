// A run broken by an exception shows the unknown-error box in the user's
// language, then ends as it would have: raised in the prepare step, the
// program exits with 0 without a dialog; raised inside the main dialog, the
// dialog ends as not completed, so nothing is handed to the deletion helper.
// The program under test is the real one built with malformed texts (see
// faulty_strings.rc), copied into a sample installation beside its
// uninstaller.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/program_beside.hpp"
#include "testkit/second_process.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "tests/uninstaller/sample_installation.hpp"
#include "wk/l10n/language.hpp"
#include "wk/l10n/string_table.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr wchar_t faulty_program[] = L"uninstall_faulty_strings.exe";

// French and English: the languages of the faulty program's texts.
constexpr wk::language_mask faulty_program_languages = (1u << 0) | (1u << 1);

// String 1109 as the faulty program carries it in the language it speaks to
// this user: French to a French user, English to everybody else.
std::wstring unknown_error_text() {
    const wk::unique_module program = wk_test::load_as_data(faulty_program);
    const wk::language_index language = wk::default_language(faulty_program_languages);
    wk::language_state::instance().resource_module = program.get();
    const wk::string_entry entry = find_string_entry(language, IDS_UNKNOWN_ERROR);
    std::wstring text;
    if (entry.text != nullptr) {
        text.assign(entry.text, static_cast<std::size_t>(entry.length));
    }
    // Back to this program's own resources before the module goes.
    wk::language_state::instance().resource_module = nullptr;
    return text;
}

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
        ASSERT_FALSE(unknown_error_.empty());
        std::filesystem::copy_file(wk_test::program_beside(faulty_program), program_);
    }

    const std::wstring unknown_error_ = unknown_error_text();
    wk_test::sample_installation installation_{L"fault_test"};
    const std::filesystem::path program_ = installation_.program_folder() / L"Faulty.exe";
};

TEST_F(FaultTest, ExceptionInPrepareShowsTheUnknownErrorAndEnds) {
    const wk_test::second_process product(
        wk_test::program_file{(installation_.program_folder() / L"Planora6.exe").wstring()});
    const HWND product_window = wk_test::wait_for_message_box(product.id());
    ASSERT_NE(nullptr, product_window);

    // Its question to close the product cannot be formatted: the unknown
    // error instead, then no dialog and exit code 0.
    const wk_test::second_process faulty(wk_test::program_file{program_.wstring()});
    const wk_test::seen_box box = wk_test::read_and_press(wk_test::wait_for_message_box(faulty.id()), IDOK);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(unknown_error_, box.text);
    EXPECT_EQ(0u, faulty.wait());

    wk_test::press(product_window, IDOK);
    EXPECT_EQ(0u, product.wait());
    EXPECT_TRUE(std::filesystem::exists(installation_.install_log()));
}

TEST_F(FaultTest, ExceptionInTheMainDialogShowsTheUnknownErrorAndHandsNothingOver) {
    const wk_test::second_process faulty(wk_test::program_file{program_.wstring()});
    const HWND dialog = wk_test::wait_for_main_dialog(faulty.id());
    ASSERT_NE(nullptr, dialog);
    // The confirmation cannot be formatted: the unknown error instead, over
    // the dialog, which then ends.
    wk_test::press(dialog, IDOK);
    const wk_test::seen_box box = wk_test::read_and_press(wk_test::wait_for_message_box(faulty.id()), IDOK);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(unknown_error_, box.text);
    EXPECT_EQ(dialog, box.owner);
    EXPECT_EQ(0u, faulty.wait());

    // A handed-over run would have its helper waiting for this program's
    // end before deleting anything.
    EXPECT_FALSE(deletion_helper_runs());
    EXPECT_TRUE(std::filesystem::exists(program_));
    for (const wk_test::receipt_item& item : installation_.items()) {
        if (names_path(item.kind)) {
            EXPECT_TRUE(std::filesystem::exists(item.path)) << item.path;
        }
    }
}

}  // namespace
