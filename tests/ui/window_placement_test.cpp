#include "wk/ui/window_placement.hpp"

#include "tests/support/window_class.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

// Found by argument-dependent lookup, so in the namespace of RECT.
static bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

static void PrintTo(const RECT& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// The flags of every SetWindowPos that reached a test window.
std::vector<UINT> position_flags;

LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_WINDOWPOSCHANGING) {
        position_flags.push_back(reinterpret_cast<WINDOWPOS*>(lparam)->flags);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class WindowPlacement : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(wk_test::register_window_class(L"WkPlacementTest", recording_proc)); }

    void TearDown() override {
        for (HWND window : windows_) {
            DestroyWindow(window);
        }
    }

    HWND make_window(DWORD style, int x, int y, int width, int height, HWND parent = nullptr) {
        HWND window = CreateWindowExW(0, L"WkPlacementTest", L"placement", style, x, y, width, height, parent, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(nullptr, window);
        if (parent == nullptr) {
            windows_.push_back(window);
        }
        return window;
    }

    // The flags of the one SetWindowPos that move_window makes.
    UINT move_flags(HWND window, RECT rect) {
        position_flags.clear();
        EXPECT_TRUE(wk::move_window(window, rect));
        EXPECT_FALSE(position_flags.empty());
        return position_flags.empty() ? 0 : position_flags.front();
    }

private:
    std::vector<HWND> windows_;
};

TEST_F(WindowPlacement, ChildRectangleIsInItsParentsClientCoordinates) {
    HWND parent = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 120, 400, 300);
    HWND child = make_window(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 40, parent);

    EXPECT_EQ((RECT{10, 20, 60, 60}), wk::window_rect(child));

    RECT screen{};
    GetWindowRect(parent, &screen);
    EXPECT_EQ((RECT{100, 120, 500, 420}), screen);
    EXPECT_EQ(screen, wk::window_rect(parent));

    EXPECT_EQ((RECT{}), wk::window_rect(nullptr));
}

TEST_F(WindowPlacement, MoveLeavesZOrderAndActivationAloneAndFlagsWhatChanged) {
    constexpr UINT quiet = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    HWND window = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = make_window(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, window);

    struct {
        HWND window;
        RECT target;
        UINT present;
        UINT absent;
        RECT result;
    } const cases[] = {
        {window, {100, 100, 400, 300}, quiet | SWP_NOMOVE | SWP_NOSIZE, SWP_NOCOPYBITS, {100, 100, 400, 300}},
        {window, {150, 130, 450, 330}, quiet | SWP_NOSIZE, SWP_NOMOVE | SWP_NOCOPYBITS, {150, 130, 450, 330}},
        {window, {150, 130, 500, 300}, quiet | SWP_NOMOVE | SWP_NOCOPYBITS, SWP_NOSIZE, {150, 130, 500, 300}},
        // Given right to left and bottom to top: moved to the normalised rectangle.
        {window, {420, 310, 120, 110}, quiet | SWP_NOCOPYBITS, SWP_NOMOVE | SWP_NOSIZE, {120, 110, 420, 310}},
        // A child moves in its parent's client coordinates.
        {child, {30, 40, 80, 90}, quiet | SWP_NOSIZE, SWP_NOMOVE | SWP_NOCOPYBITS, {30, 40, 80, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.target));
        const UINT flags = move_flags(c.window, c.target);
        EXPECT_EQ(c.present, flags & c.present);
        EXPECT_EQ(0u, flags & c.absent);
        EXPECT_EQ(c.result, wk::window_rect(c.window));
    }
}

// Whether the window lies below the other in the Z order; windows of other
// programs may lie between them.
bool lies_below(HWND window, HWND other) {
    for (HWND next = GetWindow(other, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
        if (next == window) {
            return true;
        }
    }
    return false;
}

TEST_F(WindowPlacement, MoveDoesNotActivateOrRaiseTheWindow) {
    HWND below = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND above = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 300, 200);
    SetForegroundWindow(above);
    SetActiveWindow(above);
    ASSERT_TRUE(lies_below(below, above));

    ASSERT_TRUE(wk::move_window(below, RECT{200, 200, 600, 500}));
    // Other programs on the display may take the activation, never this move.
    EXPECT_NE(below, GetActiveWindow());
    EXPECT_TRUE(lies_below(below, above));
}

MONITORINFO primary_monitor() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    return info;
}

TEST(KeepRectOnScreen, MovesOnlyRectanglesLessThanHalfVisible) {
    const MONITORINFO monitor = primary_monitor();
    const RECT& screen = monitor.rcMonitor;
    const RECT& work = monitor.rcWork;
    const LONG work_width = work.right - work.left;
    const LONG work_height = work.bottom - work.top;

    struct {
        const char* what;
        RECT rect;
        RECT expected;
    } const cases[] = {
        {"inside", {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"exactly half visible",
         {screen.right - 100, 100, screen.right + 100, 200},
         {screen.right - 100, 100, screen.right + 100, 200}},
        {"less than half visible",
         {screen.right - 99, 100, screen.right + 101, 200},
         {work.right - 200, 100, work.right, 200}},
        {"below the bottom",
         {100, screen.bottom - 10, 300, screen.bottom + 90},
         {100, work.bottom - 100, 300, work.bottom}},
        {"corner left of the screen",
         {screen.left - 150, 100, screen.left + 50, 200},
         {screen.left, 100, screen.left + 200, 200}},
        {"corner above the screen",
         {100, screen.top - 300, 300, screen.top - 200},
         {100, screen.top, 300, screen.top + 100}},
        // The corner's shift alone makes these half visible, so they stay
        // where it put them instead of being pulled into the work area.
        {"corner left of the screen, partly below it",
         {screen.left - 150, screen.bottom - 60, screen.left + 50, screen.bottom + 40},
         {screen.left, screen.bottom - 60, screen.left + 200, screen.bottom + 40}},
        {"corner above the screen, partly beyond its right",
         {screen.right - 120, screen.top - 80, screen.right + 80, screen.top + 20},
         {screen.right - 120, screen.top, screen.right + 80, screen.top + 100}},
        {"wider than the work area",
         {work.right - 100, 100, work.right - 100 + work_width + 200, 200},
         {work.left, 100, work.left + work_width + 200, 200}},
        {"taller than the work area",
         {100, work.bottom - 100, 300, work.bottom - 100 + work_height + 200},
         {100, work.top, 300, work.top + work_height + 200}},
    };
    for (const auto& c : cases) {
        RECT rect = c.rect;
        wk::keep_rect_on_screen(rect);
        EXPECT_EQ(c.expected, rect) << c.what;
    }
}

INT_PTR CALLBACK empty_dialog_proc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// A modeless dialog from an empty template, for the message results.
HWND make_dialog() {
    struct {
        DLGTEMPLATE header;
        WORD menu, window_class, title;
    } dialog_template{{WS_POPUP, 0, 0, 0, 0, 100, 50}, 0, 0, 0};
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialog_template.header, nullptr, empty_dialog_proc,
                                      0);
}

TEST(SetDialogResult, ReturnsTheValueOrStoresItAsTheMessageResult) {
    HWND dialog = make_dialog();
    ASSERT_NE(nullptr, dialog);
    constexpr LONG_PTR untouched = 0x5A5A;
    constexpr INT_PTR value = 0x1234;
    struct {
        UINT message;
        bool returned;
    } const cases[] = {
        {WM_VKEYTOITEM, true},  {WM_CHARTOITEM, true},      {WM_QUERYDRAGICON, true},
        {WM_COMPAREITEM, true}, {WM_INITDIALOG, true},      {WM_COMMAND, false},
        {WM_NOTIFY, false},     {WM_CTLCOLORMSGBOX, false}, {WM_CTLCOLORSTATIC, false},
    };
    for (const auto& c : cases) {
        SetWindowLongW(dialog, DWLP_MSGRESULT, untouched);
        const INT_PTR result = wk::set_dialog_result(dialog, c.message, value);
        if (c.returned) {
            EXPECT_EQ(value, result) << std::hex << c.message;
            EXPECT_EQ(untouched, GetWindowLongW(dialog, DWLP_MSGRESULT)) << std::hex << c.message;
        } else {
            EXPECT_EQ(TRUE, result) << std::hex << c.message;
            EXPECT_EQ(value, GetWindowLongW(dialog, DWLP_MSGRESULT)) << std::hex << c.message;
        }
    }
    DestroyWindow(dialog);
}

}  // namespace
