// The real Uninstall.exe of a sample installation, driven as a user drives
// it: its start (single instance, language, administrator rights, running
// product), its main dialog and its About box. The user's language comes
// from the locale this program runs under; the tests expect its texts.

#include "resources/resource_ids.h"
#include "testkit/dialog_driver.hpp"
#include "testkit/second_process.hpp"
#include "testkit/uninstaller_windows.hpp"
#include "tests/support/restricted_token.hpp"
#include "tests/support/scratch_key.hpp"
#include "tests/uninstaller/sample_installation.hpp"
#include "uninstaller/uninstall_key.hpp"
#include "wk/core/errors.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the uninstaller shows in one language.
struct ui_texts {
    const wchar_t* title;
    const wchar_t* status;
    const wchar_t* keep_private;
    const wchar_t* uninstall;
    const wchar_t* cancel;
    const wchar_t* wait;
    const wchar_t* about_title;
    const wchar_t* ok;
    const wchar_t* caption_word;
    const wchar_t* confirmation;
    const wchar_t* close_product;
    const wchar_t* not_administrator;
};

const ui_texts english{L"Uninstaller \u2013 Planix 6.08a",
                       L"'Planix 6.08a' Uninstallation.",
                       L"Keep private Parameters.",
                       L"Uninstall",
                       L"Cancel",
                       L"Uninstalling. Please wait...",
                       L"About 'Uninstaller'",
                       L"OK",
                       L"Uninstaller",
                       L"Do you confirm Planix Uninstallation?",
                       L"You should close 'Planix' before continuing Uninstallation.",
                       L"You should have Administrator Rights in order to proceed to Uninstallation."};

const ui_texts french{L"D\u00e9sinstalleur \u2013 Planora 6.08a",
                      L"D\u00e9sinstallation de 'Planora 6.08a'.",
                      L"Conserver les param\u00e8tres personnels",
                      L"D\u00e9sinstaller",
                      L"Annuler",
                      L"D\u00e9sinstallation en cours. Veuillez patienter...",
                      L"\u00c0 propos de 'D\u00e9sinstalleur'",
                      L"OK",
                      L"D\u00e9sinstalleur",
                      L"\u00cates-vous s\u00fbr de vouloir supprimer Planora de votre ordinateur ?",
                      L"Vous devez fermer 'Planora' avant de poursuivre la d\u00e9sinstallation.",
                      L"Vous devez disposer de privil\u00e8ges d'administrateur sur cet ordinateur pour pouvoir "
                      L"effectuer la d\u00e9sinstallation."};

const ui_texts german{L"Deinstallierer \u2013 Planix 6.08a",
                      L"'Planix 6.08a' Deinstallation.",
                      L"Behalte pers\u00f6nliche Einstellungen.",
                      L"Deinstallieren",
                      L"Abbrechen",
                      L"Deinstallation l\u00e4uft. Bitte etwas Geduld...",
                      L"Info \u00fcber 'Deinstallierer'",
                      L"OK",
                      L"Deinstallierer",
                      L"Wollen Sie Planix wirklich von Ihrem PC entfernen ?",
                      L"Sie m\u00fcssen 'Planix' schliessen, um fortfahren zu k\u00f6nnen.",
                      L"Sie ben\u00f6tigen Administratoren Rechte, um fortzufahren."};

const ui_texts czech{L"Odinstalace \u2013 Planix 6.08a",
                     L"Odinstalov\u00e1n\u00ed \u2018Planix 6.08a\u2019",
                     L"Zachovat soukrom\u00e9 parametry",
                     L"Odinstalovat",
                     L"Zru\u0161it",
                     L"Prob\u00edh\u00ed odinstalace. \u010cekejte pros\u00edm...",
                     L"O programu 'Odinstalace'",
                     L"OK",
                     L"Odinstalace",
                     L"Opravdu chcete odinstalovat \u2018Planix\u2019?",
                     L"P\u0159ed pokra\u010dov\u00e1n\u00edm odinstalov\u00e1n\u00ed je pot\u0159eba zav\u0159\u00edt "
                     L"\u2018Planix\u2019.",
                     L"K odinstalov\u00e1n\u00ed programu je zapot\u0159eb\u00ed Spr\u00e1vce za\u0159\u00edzen\u00ed"};

// The texts the user's own language gets: French and German users theirs,
// everybody else English.
const ui_texts& user_texts() {
    switch (PRIMARYLANGID(GetUserDefaultLangID())) {
    case LANG_FRENCH:
        return french;
    case LANG_GERMAN:
        return german;
    default:
        return english;
    }
}

// The "LegalCopyright" of the program's own version block.
std::wstring legal_notice(const std::filesystem::path& program) {
    DWORD ignored = 0;
    std::vector<BYTE> block(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    wchar_t* text = nullptr;
    UINT length = 0;
    if (block.empty() || !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(block.size()), block.data()) ||
        !VerQueryValueW(block.data(), L"\\StringFileInfo\\040004b0\\LegalCopyright", reinterpret_cast<void**>(&text),
                        &length)) {
        return L"";
    }
    return std::wstring(text, length > 0 ? length - 1 : 0);
}

bool is_about_box(HWND dialog) {
    return GetDlgItem(dialog, IDC_DISPLAY_NAME) != nullptr;
}

RECT rect_of(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// A sample installation and its uninstaller, started by the test.
class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const std::wstring& options = L"") : installation_(L"program_test", options) {}

    void SetUp() override { ASSERT_TRUE(installation_.installed()); }

    std::unique_ptr<wk_test::second_process> start_uninstaller(HANDLE token = nullptr) const {
        auto program = std::make_unique<wk_test::second_process>(
            wk_test::program_file{installation_.uninstaller().wstring()}, L"", token);
        EXPECT_TRUE(program->started());
        return program;
    }

    // Every logged file and folder is still there.
    void expect_installation_intact() const {
        for (const wk_test::receipt_item& item : installation_.items()) {
            if (names_path(item.kind)) {
                EXPECT_TRUE(std::filesystem::exists(item.path)) << item.path;
            }
        }
        EXPECT_TRUE(std::filesystem::exists(installation_.install_log()));
    }

    wk_test::sample_installation installation_;
};

TEST_F(ProgramTest, MainDialogSpeaksTheUserLanguage) {
    const ui_texts& texts = user_texts();
    const auto program = start_uninstaller();
    const HWND dialog = wk_test::wait_for_main_dialog(program->id());
    ASSERT_NE(nullptr, dialog);

    EXPECT_EQ(texts.title, wk_test::window_text(dialog));
    EXPECT_EQ(texts.status, wk_test::item_text(dialog, IDC_STATUS));
    EXPECT_EQ(texts.keep_private, wk_test::item_text(dialog, IDC_KEEP_PRIVATE));
    EXPECT_EQ(texts.uninstall, wk_test::item_text(dialog, IDOK));
    EXPECT_EQ(texts.cancel, wk_test::item_text(dialog, IDCANCEL));
    EXPECT_EQ(texts.wait, wk_test::item_text(dialog, IDC_WAIT_LINE));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_WAIT_LINE)));
    EXPECT_EQ(BST_UNCHECKED, SendDlgItemMessageW(dialog, IDC_KEEP_PRIVATE, BM_GETCHECK, 0, 0));
    EXPECT_EQ(GetDlgItem(dialog, IDCANCEL), wk_test::settled_focus(dialog));
    EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), SendMessageW(dialog, DM_GETDEFID, 0, 0));
    EXPECT_EQ(0, GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);

    // Closed from the system menu: nothing happened.
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(0u, program->wait());
    expect_installation_intact();
}

TEST_F(ProgramTest, AboutBoxIsCentredOnTheMainDialogAndKeptOnScreen) {
    const ui_texts& texts = user_texts();
    const auto program = start_uninstaller();
    const HWND dialog = wk_test::wait_for_main_dialog(program->id());
    ASSERT_NE(nullptr, dialog);

    PostMessageW(dialog, WM_SYSCOMMAND, IDM_ABOUT, 0);
    HWND about = wk_test::wait_for_dialog(program->id(), is_about_box);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ(texts.about_title, wk_test::window_text(about));
    EXPECT_EQ(L"Uninstall 3.01", wk_test::item_text(about, IDC_DISPLAY_NAME));
    const std::wstring notice = legal_notice(installation_.uninstaller());
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(notice, wk_test::item_text(about, IDC_LEGAL_NOTICE));
    EXPECT_EQ(texts.ok, wk_test::item_text(about, IDOK));
    EXPECT_EQ(dialog, GetWindow(about, GW_OWNER));
    const RECT outer = rect_of(dialog);
    const RECT box = rect_of(about);
    EXPECT_LE(std::abs((outer.left + outer.right) - (box.left + box.right)), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (box.top + box.bottom)), 1);
    wk_test::press_key(about, VK_ESCAPE);
    EXPECT_TRUE(wk_test::wait_until_gone(about));

    // The main dialog almost off the left edge: centred on it, the About box
    // would be mostly off screen, so it is pulled back onto it.
    const int width = outer.right - outer.left;
    SetWindowPos(dialog, nullptr, -width + 20, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(dialog, WM_SYSCOMMAND, IDM_ABOUT, 0);
    about = wk_test::wait_for_dialog(program->id(), is_about_box);
    ASSERT_NE(nullptr, about);
    EXPECT_GE(rect_of(about).left, 0);
    wk_test::press(about, IDOK);
    EXPECT_TRUE(wk_test::wait_until_gone(about));

    wk_test::press(dialog, IDCANCEL);
    EXPECT_EQ(0u, program->wait());
    expect_installation_intact();
}

TEST_F(ProgramTest, AnsweringNoLeavesTheDialogIdle) {
    const ui_texts& texts = user_texts();
    const auto program = start_uninstaller();
    const HWND dialog = wk_test::wait_for_main_dialog(program->id());
    ASSERT_NE(nullptr, dialog);

    wk_test::press(dialog, IDOK);
    const HWND box = wk_test::wait_for_message_box(program->id());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(texts.caption_word, wk_test::window_text(box));
    EXPECT_EQ(texts.confirmation, wk_test::item_text(box, wk_test::box_text_control));
    // No is the default answer: Enter gives it.
    wk_test::press_key(box, VK_RETURN);
    EXPECT_TRUE(wk_test::wait_until_gone(box));

    for (const int id : {IDOK, IDCANCEL, IDC_KEEP_PRIVATE}) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    }
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_WAIT_LINE)));
    // Still idle: Esc ends the dialog, and nothing was removed.
    wk_test::press_key(dialog, VK_ESCAPE);
    EXPECT_EQ(0u, program->wait());
    expect_installation_intact();
}

TEST_F(ProgramTest, SecondInstanceGetsTheBusyBoxAndEnds) {
    const auto first = start_uninstaller();
    const HWND dialog = wk_test::wait_for_main_dialog(first->id());
    ASSERT_NE(nullptr, dialog);

    const auto second = start_uninstaller();
    const wk_test::seen_box busy = wk_test::read_and_press(wk_test::wait_for_message_box(second->id()), IDOK);
    ASSERT_TRUE(busy.found);
    EXPECT_EQ(L"Uninstall 3.01", busy.caption);
    EXPECT_EQ(wk::system_message(ERROR_BUSY), busy.text);
    EXPECT_EQ(0u, second->wait());
    EXPECT_TRUE(wk_test::process_dialogs(second->id()).empty());

    EXPECT_TRUE(IsWindowVisible(dialog));
    wk_test::press(dialog, IDCANCEL);
    EXPECT_EQ(0u, first->wait());
}

TEST_F(ProgramTest, RunningProductIsAskedToCloseUntilItHas) {
    const ui_texts& texts = user_texts();
    // The product holds a unit of the running-instance semaphore while its
    // window is open.
    const wk_test::second_process product(
        wk_test::program_file{(installation_.program_folder() / L"Planora6.exe").wstring()});
    const HWND product_window = wk_test::wait_for_message_box(product.id());
    ASSERT_NE(nullptr, product_window);

    const auto program = start_uninstaller();
    HWND box = wk_test::wait_for_message_box(program->id());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(texts.title, wk_test::window_text(box));
    EXPECT_EQ(texts.close_product, wk_test::item_text(box, wk_test::box_text_control));
    // Retry while the product still runs asks again.
    wk_test::press(box, IDRETRY);
    ASSERT_TRUE(wk_test::wait_until_gone(box));
    box = wk_test::wait_for_message_box(program->id());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(texts.close_product, wk_test::item_text(box, wk_test::box_text_control));

    // Once the product has ended, Retry goes on to the main dialog.
    wk_test::press(product_window, IDOK);
    ASSERT_EQ(0u, product.wait());
    wk_test::press(box, IDRETRY);
    const HWND dialog = wk_test::wait_for_main_dialog(program->id());
    ASSERT_NE(nullptr, dialog);
    wk_test::press(dialog, IDCANCEL);
    EXPECT_EQ(0u, program->wait());
}

TEST_F(ProgramTest, CancelWhileTheProductRunsEndsTheUninstaller) {
    const wk_test::second_process product(
        wk_test::program_file{(installation_.program_folder() / L"Planora6.exe").wstring()});
    const HWND product_window = wk_test::wait_for_message_box(product.id());
    ASSERT_NE(nullptr, product_window);

    const auto program = start_uninstaller();
    const wk_test::seen_box box = wk_test::read_and_press(wk_test::wait_for_message_box(program->id()), IDCANCEL);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(0u, program->wait());
    EXPECT_TRUE(wk_test::process_dialogs(program->id()).empty());
    wk_test::press(product_window, IDOK);
    EXPECT_EQ(0u, product.wait());
    expect_installation_intact();
}

TEST_F(ProgramTest, UserWithoutAdministratorRightsIsTurnedAway) {
    const HANDLE token = wk_test::restricted_token(TokenPrimary);
    const auto program = start_uninstaller(token);
    CloseHandle(token);
    const wk_test::seen_box box = wk_test::read_and_press(wk_test::wait_for_message_box(program->id()), IDOK);
    ASSERT_TRUE(box.found);
    const ui_texts& texts = user_texts();
    EXPECT_EQ(texts.title, box.caption);
    EXPECT_EQ(texts.not_administrator, box.text);
    EXPECT_NE(nullptr, box.icon);
    EXPECT_EQ(0u, program->wait());
    EXPECT_TRUE(wk_test::process_dialogs(program->id()).empty());
    expect_installation_intact();
}

// The installer's "WkLanguage" under the product's uninstall entry chooses
// the language, when it is a language index with translations of its own.
TEST_F(ProgramTest, InstallerLanguageOverridesTheUserLanguage) {
    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> value;
        const ui_texts& texts;
    } cases[] = {
        {"Czech", REG_DWORD, {12, 0, 0, 0}, czech},
        {"Dutch has no translations", REG_DWORD, {5, 0, 0, 0}, english},
        {"no language 22", REG_DWORD, {22, 0, 0, 0}, user_texts()},
        {"no language -1", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, user_texts()},
        {"a string is no index", REG_SZ, {'1', 0, '2', 0, 0, 0}, user_texts()},
        {"Hebrew has no translations", REG_DWORD, {16, 0, 0, 0}, english},
        {"Arabic has no translations", REG_DWORD, {21, 0, 0, 0}, english},
    };
    for (const auto& c : cases) {
        const wk_test::writable_key entry(HKEY_LOCAL_MACHINE, product_uninstall_key(planora_6));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(entry.get(), language_value, 0, c.type, c.value.data(),
                                                static_cast<DWORD>(c.value.size())));
        const auto program = start_uninstaller();
        const HWND dialog = wk_test::wait_for_main_dialog(program->id());
        ASSERT_NE(nullptr, dialog) << c.name;
        EXPECT_EQ(c.texts.title, wk_test::window_text(dialog)) << c.name;
        EXPECT_EQ(c.texts.status, wk_test::item_text(dialog, IDC_STATUS)) << c.name;
        EXPECT_EQ(c.texts.cancel, wk_test::item_text(dialog, IDCANCEL)) << c.name;
        // Hebrew and Arabic end in English, laid out left to right.
        EXPECT_EQ(0, GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) << c.name;
        wk_test::press(dialog, IDCANCEL);
        EXPECT_EQ(0u, program->wait()) << c.name;
    }
}

}  // namespace
