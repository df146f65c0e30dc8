// The main dialog inside this test program, for what another process cannot
// read or do: its system menu, and the moment when its uninstall run waits
// for the product. The dialog runs on a thread of its own, as the program's
// UI thread would run it; the test drives it from outside.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"
#include "uninstaller/main_dialog.hpp"
#include "wk/l10n/language.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The main dialog, run modally on its own thread until the test ends it.
class running_main_dialog {
public:
    running_main_dialog()
        : thread_([this] {
              result_ =
                  DialogBoxParamW(wk::resource_module(), MAKEINTRESOURCEW(IDD_MAIN), nullptr, main_dialog_proc_stub, 0);
          }) {
        dialog_ = wk_test::wait_for_main_dialog(GetCurrentProcessId());
    }
    running_main_dialog(const running_main_dialog&) = delete;
    running_main_dialog& operator=(const running_main_dialog&) = delete;
    ~running_main_dialog() { end(); }

    HWND dialog() const { return dialog_; }

    // Cancels the dialog and returns what it ended with.
    INT_PTR end() {
        if (thread_.joinable()) {
            PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
            thread_.join();
        }
        return result_;
    }

private:
    INT_PTR result_ = 0;
    std::thread thread_;
    HWND dialog_ = nullptr;
};

std::wstring menu_text(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

TEST(MainDialog, SystemMenuEndsWithTheAboutItem) {
    const struct {
        wk::language_index language;
        const wchar_t* item;
    } cases[] = {
        {1, L"&About 'Uninstaller'..."},
        {0, L"&\u00c0 propos de 'D\u00e9sinstalleur'..."},
    };
    for (const auto& c : cases) {
        wk::set_language(c.language);
        running_main_dialog running;
        ASSERT_NE(nullptr, running.dialog());
        const HMENU menu = GetSystemMenu(running.dialog(), FALSE);
        ASSERT_NE(nullptr, menu);
        const int count = GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        EXPECT_EQ(IDM_ABOUT, static_cast<int>(GetMenuItemID(menu, count - 1)));
        EXPECT_EQ(c.item, menu_text(menu, count - 1));
        MENUITEMINFOW separator{};
        separator.cbSize = sizeof(separator);
        separator.fMask = MIIM_FTYPE;
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &separator));
        EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
        EXPECT_EQ(IDCANCEL, running.end());
    }
}

// The visible dialogs of this process other than the main dialog.
std::vector<HWND> other_dialogs(HWND dialog) {
    std::vector<HWND> others = wk_test::process_dialogs(GetCurrentProcessId());
    std::erase(others, dialog);
    return others;
}

// Ends every other dialog, such as a box that a command opened inside the
// run, so that the run can come back: No to a message box, Cancel to any
// other dialog.
void dismiss_other_dialogs(HWND dialog) {
    for (const HWND other : other_dialogs(dialog)) {
        wk_test::press(other, wk_test::is_message_box(other) ? IDNO : IDCANCEL);
    }
}

// While the run waits for the product, which the stand-in holds back, other
// threads and processes may still send the dialog its commands: the dialog
// answers each at once and does nothing, and the run ends it as completed.
TEST(MainDialog, IgnoresCommandsSentWhileTheRunWaitsForTheProduct) {
    // Before the application object opens its mutex, which is named after it.
    wk_test::test_application_id();
    const wk_test::scratch_folder scratch(L"main_dialog_run");
    ASSERT_TRUE(scratch.created());
    const wk_test::stand_in_product product(scratch.path());
    ASSERT_TRUE(product.copied());
    const wk_test::registered_product registry(product.exe());
    ASSERT_TRUE(registry.active());

    running_main_dialog running;
    const HWND dialog = running.dialog();
    ASSERT_NE(nullptr, dialog);
    // Released before the dialog's thread is waited for.
    const wk_test::stand_in_hold hold;
    ASSERT_TRUE(hold.active());

    wk_test::press(dialog, IDOK);
    const wk_test::seen_box confirmation =
        wk_test::read_and_press(wk_test::wait_for_message_box(GetCurrentProcessId()), IDYES);
    ASSERT_TRUE(confirmation.found);
    ASSERT_TRUE(wk_test::wait_until([&] { return product.recorded(); })) << "the product did not start";

    const struct {
        const char* name;
        UINT message;
        WPARAM wparam;
    } commands[] = {
        {"Cancel", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Uninstall", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)},
        {"About", WM_SYSCOMMAND, IDM_ABOUT},
        {"close box", WM_SYSCOMMAND, SC_CLOSE},
        {"close", WM_CLOSE, 0},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        DWORD_PTR result = 0;
        EXPECT_NE(0, SendMessageTimeoutW(dialog, c.message, c.wparam, 0, SMTO_NORMAL, 5000, &result))
            << "the dialog did not answer in time";
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog ended";
        EXPECT_TRUE(other_dialogs(dialog).empty()) << "a window opened";
        dismiss_other_dialogs(dialog);
    }

    hold.release();
    EXPECT_TRUE(wk_test::wait_until_gone(dialog));
    EXPECT_EQ(completed, running.end());
}

}  // namespace
