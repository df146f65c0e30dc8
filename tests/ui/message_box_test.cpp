#include "wk/l10n/language.hpp"
#include "wk/ui/message_box.hpp"
#include "wk/ui/ui_hooks.hpp"

#include "testkit/message_box_watch.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/window_class.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using wk_test::box_watcher;
using wk_test::seen_box;

// The style that reached the box: Wine draws MB_RTLREADING no differently, so
// the test reads the MSGBOXPARAMSW that the box's WM_INITDIALOG carries.
UINT initdialog_style = 0;

LRESULT CALLBACK record_box_style(int code, WPARAM wparam, LPARAM lparam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        const auto* params = reinterpret_cast<const MSGBOXPARAMSW*>(message->lParam);
        if (params != nullptr && params->cbSize == sizeof(MSGBOXPARAMSW)) {
            initdialog_style = params->dwStyle;
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct shown_box {
    int result;
    seen_box seen;
    UINT style;
};

// Shows the box through wk::message_box while another thread reads it and
// presses the button.
shown_box show(const wchar_t* text, const wchar_t* caption, UINT flags, int button) {
    initdialog_style = 0;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, record_box_style, nullptr, GetCurrentThreadId());
    box_watcher watcher(button);
    const int result = wk::message_box(text, caption, flags);
    seen_box seen = watcher.seen();
    UnhookWindowsHookEx(hook);
    return {result, seen, initdialog_style};
}

// Empties every hook again after each test.
class MessageBoxTest : public testing::Test {
protected:
    void TearDown() override {
        wk::ui_hooks& hooks = wk::ui_hooks::get();
        hooks.caption = nullptr;
        hooks.quiet = nullptr;
        hooks.owner = nullptr;
        hooks.modal_changed = nullptr;
        wk::language_state::instance().mask = 1;
    }
};

HICON system_icon(const wchar_t* id) {
    return id == nullptr ? nullptr : LoadIconW(nullptr, id);
}

TEST_F(MessageBoxTest, BoxWithoutIconGetsTheOneThatFitsItsButtons) {
    struct {
        UINT flags;
        const wchar_t* icon;
        int button;
    } const cases[] = {
        {MB_OK, IDI_EXCLAMATION, IDOK},
        {MB_OKCANCEL, IDI_EXCLAMATION, IDCANCEL},
        {MB_ABORTRETRYIGNORE, nullptr, IDIGNORE},
        {MB_YESNOCANCEL, IDI_QUESTION, IDNO},
        {MB_YESNO, IDI_QUESTION, IDYES},
        {MB_RETRYCANCEL, nullptr, IDRETRY},
        {MB_CANCELTRYCONTINUE, nullptr, IDCONTINUE},
        {MB_OK | MB_ICONHAND, IDI_HAND, IDOK},
        {MB_YESNO | MB_ICONINFORMATION, IDI_ASTERISK, IDNO},
        {MB_OK | MB_USERICON, nullptr, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        const shown_box box = show(L"icon", L"Icons", c.flags, c.button);
        ASSERT_TRUE(box.seen.found);
        EXPECT_EQ(c.button, box.result);
        EXPECT_EQ(system_icon(c.icon), box.seen.icon);
        EXPECT_EQ(c.flags & MB_TYPEMASK, box.style & MB_TYPEMASK);
    }
}

TEST_F(MessageBoxTest, UserIconBitsAreCleared) {
    const shown_box box = show(L"user icon", L"Icons", MB_OK | MB_USERICON, IDOK);
    EXPECT_EQ(0u, box.style & MB_ICONMASK);
}

TEST_F(MessageBoxTest, CaptionAndTextComeFromTheirSources) {
    struct {
        const wchar_t* text;
        const wchar_t* caption;
        const wchar_t* shown_text;
        const wchar_t* shown_caption;
    } const cases[] = {
        {L"given", L"Given caption", L"given", L"Given caption"},
        {L"null caption", nullptr, L"null caption", L"Wk Box Tests 2.5"},
        {L"empty caption", L"", L"empty caption", L"Wk Box Tests 2.5"},
        {MAKEINTRESOURCEW(2002), MAKEINTRESOURCEW(2001), L"Text from the table", L"Caption from the table"},
        // A caption id without string gives an empty caption, not the default.
        {L"missing caption", MAKEINTRESOURCEW(2999), L"missing caption", L""},
        {nullptr, L"Null text", L"", L"Null text"},
        {MAKEINTRESOURCEW(2998), L"Missing text", L"", L"Missing text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown_text << " / " << c.shown_caption);
        const shown_box box = show(c.text, c.caption, MB_OK, IDOK);
        ASSERT_TRUE(box.seen.found);
        EXPECT_EQ(c.shown_text, box.seen.text);
        EXPECT_EQ(c.shown_caption, box.seen.caption);
    }
}

TEST_F(MessageBoxTest, DefaultCaptionOfAProgramWithoutDisplayNameIsItsFileStem) {
    wk_test::second_process probe(L"message_box_stem_probe.exe");
    ASSERT_TRUE(probe.started());
    const seen_box box = wk_test::read_and_press(wk_test::wait_for_box(probe.id()), IDCANCEL);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(L"message_box_stem_probe", box.caption);
    EXPECT_EQ(L"No version block", box.text);
    EXPECT_EQ(static_cast<DWORD>(IDCANCEL), probe.wait());
}

TEST_F(MessageBoxTest, CaptionHookGivesTheDefaultCaption) {
    wk::ui_hooks::get().caption = [] { return std::wstring(L"Hooked caption"); };
    EXPECT_EQ(L"Hooked caption", wk::default_caption());
    const shown_box box = show(L"hooked", nullptr, MB_OK, IDOK);
    EXPECT_EQ(L"Hooked caption", box.seen.caption);
}

TEST_F(MessageBoxTest, IconAndModalHooksAnswerOnlyWhenSet) {
    EXPECT_EQ(nullptr, wk::app_icon());
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    wk::set_app_icon_provider([icon] { return icon; });
    EXPECT_EQ(icon, wk::app_icon());
    wk::set_app_icon_provider(nullptr);
    EXPECT_EQ(nullptr, wk::app_icon());

    wk::notify_modal(false);  // no hook: nothing happens
    std::vector<bool> notes;
    wk::ui_hooks::get().modal_changed = [&](bool closed) { notes.push_back(closed); };
    wk::notify_modal(false);
    wk::notify_modal(true);
    EXPECT_EQ((std::vector<bool>{false, true}), notes);
}

// The debugger output of this process, caught before any debugger would see it.
std::vector<std::wstring> debug_output;

LONG CALLBACK catch_debug_output(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
        debug_output.emplace_back(text, text + record.ExceptionInformation[0] - 1);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(MessageBoxTest, QuietHookSilencesOnlyPlainNotices) {
    int modal_notes = 0;
    wk::ui_hooks& hooks = wk::ui_hooks::get();
    hooks.quiet = [] { return true; };
    hooks.modal_changed = [&](bool) { ++modal_notes; };
    int captions_asked = 0;
    hooks.caption = [&] {
        ++captions_asked;
        return std::wstring(L"Hooked caption");
    };
    debug_output.clear();
    PVOID handler = AddVectoredExceptionHandler(1, catch_debug_output);

    EXPECT_EQ(IDOK, wk::message_box(L"quiet notice", L"Quiet", MB_OK));
    EXPECT_EQ(IDOK, wk::message_box(MAKEINTRESOURCEW(2002), nullptr, MB_OK | MB_ICONHAND));
    const shown_box asked = show(L"asked anyway", L"Quiet", MB_YESNO, IDNO);

    RemoveVectoredExceptionHandler(handler);
    EXPECT_EQ(IDNO, asked.result);
    EXPECT_TRUE(asked.seen.found);
    EXPECT_EQ(2, modal_notes) << "only the shown box notifies";
    EXPECT_EQ(0, captions_asked) << "a quiet box needs no caption";
    const std::vector<std::wstring> expected{L"quiet notice\n", L"Text from the table\n"};
    EXPECT_EQ(expected, debug_output);
}

// Every WM_ENABLE of the owner windows and every modal notification, in order.
std::vector<std::wstring> events;

LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_ENABLE) {
        events.push_back(wk_test::details::window_text(window) + (wparam ? L" enabled" : L" disabled"));
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class MessageBoxOwner : public MessageBoxTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(wk_test::register_window_class(L"WkMessageBoxOwner", recording_proc)); }

    void SetUp() override { events.clear(); }

    void TearDown() override {
        for (HWND window : windows_) {
            DestroyWindow(window);
        }
        MessageBoxTest::TearDown();
    }

    HWND make_window(const wchar_t* name, DWORD ex_style = 0, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                     HWND owner = nullptr) {
        HWND window = CreateWindowExW(ex_style, L"WkMessageBoxOwner", name, style, 100, 100, 300, 200, owner, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        windows_.insert(windows_.begin(), window);
        return window;
    }

    // A window left disabled, as the modal loop of a caller leaves its window.
    HWND disabled_window(const wchar_t* name) {
        HWND window = make_window(name);
        EnableWindow(window, FALSE);
        return window;
    }

    // The owner hook answers the two windows, and modal changes are recorded
    // from here on.
    static void hook_owner(HWND owner, HWND reenabled) {
        wk::ui_hooks& hooks = wk::ui_hooks::get();
        hooks.owner = [=] { return std::pair{owner, reenabled}; };
        hooks.modal_changed = [](bool closed) { events.push_back(closed ? L"closed" : L"opening"); };
        events.clear();
    }

private:
    std::vector<HWND> windows_;
};

TEST_F(MessageBoxOwner, HookedOwnerIsEnabledBeforeAndTheOtherWindowAfter) {
    HWND first = disabled_window(L"first");
    HWND second = disabled_window(L"second");
    hook_owner(first, second);

    const shown_box box = show(L"two windows", L"Owner", MB_OK, IDOK);
    EXPECT_EQ(first, box.seen.owner);
    // The box itself disables its owner while it is open.
    const std::vector<std::wstring> expected{L"opening",       L"first enabled",  L"first disabled",
                                             L"first enabled", L"second enabled", L"closed"};
    EXPECT_EQ(expected, events);
}

TEST_F(MessageBoxOwner, HookedOwnerThatIsAlsoReenabledIsEnabledOnlyAfter) {
    HWND window = disabled_window(L"window");
    hook_owner(window, window);

    const shown_box box = show(L"one window", L"Owner", MB_OK, IDOK);
    EXPECT_EQ(window, box.seen.owner);
    const std::vector<std::wstring> expected{L"opening", L"window enabled", L"closed"};
    EXPECT_EQ(expected, events);
}

TEST_F(MessageBoxOwner, FailingHookStillEndsTheModalScope) {
    HWND first = disabled_window(L"first");
    HWND second = disabled_window(L"second");
    hook_owner(first, second);
    wk::ui_hooks::get().caption = []() -> std::wstring { throw std::runtime_error("no caption"); };

    EXPECT_THROW(wk::message_box(L"never shown", nullptr, MB_OK), std::runtime_error);
    const std::vector<std::wstring> expected{L"opening", L"first enabled", L"second enabled", L"closed"};
    EXPECT_EQ(expected, events);
}

TEST_F(MessageBoxOwner, FoundOwnerIsEnabledBeforeAndNothingAfter) {
    HWND window = make_window(L"found");
    SetActiveWindow(window);
    EnableWindow(window, FALSE);
    events.clear();

    const shown_box box = show(L"found owner", L"Owner", MB_OK, IDOK);
    EXPECT_EQ(window, box.seen.owner);
    const std::vector<std::wstring> expected{L"found enabled", L"found disabled", L"found enabled"};
    EXPECT_EQ(expected, events);
}

TEST_F(MessageBoxOwner, OwnerIsTheLastActivePopupOfTheActiveRootWindow) {
    HWND root = make_window(L"root");
    HWND popup = make_window(L"popup", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, root);
    SetActiveWindow(popup);
    ASSERT_EQ(popup, GetLastActivePopup(root));
    EXPECT_EQ(popup, show(L"active popup", L"Owner", MB_OK, IDOK).seen.owner);
}

TEST_F(MessageBoxOwner, WithoutActiveWindowTheThreadsCaptionedRootWindowOwnsTheBox) {
    // Hidden windows are never activated, but the search sees them. Each new
    // window goes on top, so the search meets the uncaptioned ones first: one
    // without caption bits, one with only the border half of the caption.
    HWND captioned = make_window(L"captioned", 0, WS_OVERLAPPEDWINDOW);
    make_window(L"no caption", 0, WS_POPUP);
    make_window(L"border only", 0, WS_POPUP | WS_BORDER);
    ASSERT_EQ(nullptr, GetActiveWindow());
    EXPECT_EQ(captioned, show(L"no active window", L"Owner", MB_OK, IDOK).seen.owner);
}

TEST_F(MessageBoxOwner, BoxReadsRightToLeftWhenItsOwnerIsLaidOutSo) {
    HWND rtl = make_window(L"rtl", WS_EX_LAYOUTRTL);
    SetActiveWindow(rtl);
    const shown_box box = show(L"rtl owner", L"Owner", MB_OK, IDOK);
    EXPECT_EQ(rtl, box.seen.owner);
    EXPECT_TRUE(box.style & MB_RTLREADING);

    HWND ltr = make_window(L"ltr");
    SetActiveWindow(ltr);
    EXPECT_FALSE(show(L"ltr owner", L"Owner", MB_OK, IDOK).style & MB_RTLREADING);
}

TEST_F(MessageBoxTest, OwnerlessBoxReadsInTheDirectionOfTheDefaultLanguage) {
    ASSERT_EQ(nullptr, GetActiveWindow());
    constexpr wk::language_index hebrew = 16;
    const bool user_reads_hebrew = wk::default_language(0xFFFFFFFF >> 10) == hebrew;

    // The initial mask offers French only, whatever the UI language is.
    wk::set_language(hebrew);
    const shown_box french = show(L"mask 1", L"Direction", MB_OK, IDOK);
    EXPECT_EQ(nullptr, french.seen.owner);
    EXPECT_FALSE(french.style & MB_RTLREADING);

    wk::language_state::instance().mask = (1u << hebrew) | 3u;
    const shown_box offered = show(L"hebrew offered", L"Direction", MB_OK, IDOK);
    EXPECT_EQ(user_reads_hebrew, (offered.style & MB_RTLREADING) != 0);
    wk::set_language(wk::french);
}

}  // namespace
