// The main dialog inside this test program, for what another process cannot
// read: its system menu. The dialog runs on a thread of its own, as the
// program's UI thread would run it; the test drives it from outside.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "uninstaller/main_dialog.hpp"
#include "wk/l10n/language.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The main dialog, run modally on its own thread until the test ends it.
class running_main_dialog {
public:
    running_main_dialog()
        : thread_([this] {
              result_ = DialogBoxParamW(wk::resource_module(), MAKEINTRESOURCEW(IDD_MAIN), nullptr,
                                        main_dialog_proc_stub, 0);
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

}  // namespace
