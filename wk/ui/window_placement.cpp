#include "wk/ui/window_placement.hpp"

#include <utility>

namespace wk {
namespace {

struct visible_area {
    const RECT* rect;
    DWORD total;
};

BOOL CALLBACK sum_visible_area(HMONITOR, HDC, LPRECT monitor_rect, LPARAM param) {
    auto* area = reinterpret_cast<visible_area*>(param);
    RECT visible;
    if (IntersectRect(&visible, monitor_rect, area->rect)) {
        area->total += static_cast<DWORD>((visible.right - visible.left) * (visible.bottom - visible.top));
    }
    return TRUE;
}

bool monitor_info(HMONITOR monitor, MONITORINFO& info) {
    info = MONITORINFO{};
    info.cbSize = sizeof(info);
    return GetMonitorInfoW(monitor, &info) != FALSE;
}

// How far a coordinate outside [low, high) must move to reach the range's
// edge it lies beyond.
LONG shift_into(LONG value, LONG low, LONG high) {
    if (value < low) {
        return low - value;
    }
    if (value > high) {
        return high - value;
    }
    return 0;
}

void clamp_into(RECT& rect, const RECT& area) {
    if (rect.right > area.right) {
        OffsetRect(&rect, area.right - rect.right, 0);
    }
    if (rect.left < area.left) {
        OffsetRect(&rect, area.left - rect.left, 0);
    }
    if (rect.bottom > area.bottom) {
        OffsetRect(&rect, 0, area.bottom - rect.bottom);
    }
    if (rect.top < area.top) {
        OffsetRect(&rect, 0, area.top - rect.top);
    }
}

}  // namespace

RECT window_rect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) {
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

BOOL move_window(HWND window, RECT rect) {
    if (rect.left > rect.right) {
        std::swap(rect.left, rect.right);
    }
    if (rect.top > rect.bottom) {
        std::swap(rect.top, rect.bottom);
    }
    const RECT current = window_rect(window);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;

    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (rect.left == current.left && rect.top == current.top) {
        flags |= SWP_NOMOVE;
    }
    if (width == current.right - current.left && height == current.bottom - current.top) {
        flags |= SWP_NOSIZE;
    } else {
        flags |= SWP_NOCOPYBITS;
    }
    return SetWindowPos(window, nullptr, rect.left, rect.top, width, height, flags);
}

void keep_rect_on_screen(RECT& rect) {
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;

    MONITORINFO info;
    const POINT corner{rect.left, rect.top};
    if (!monitor_info(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), info)) {
        return;
    }
    if (!PtInRect(&info.rcMonitor, corner)) {
        OffsetRect(&rect, shift_into(rect.left, info.rcMonitor.left, info.rcMonitor.right),
                   shift_into(rect.top, info.rcMonitor.top, info.rcMonitor.bottom));
    }

    visible_area area{&rect, 0};
    if (!EnumDisplayMonitors(nullptr, &rect, sum_visible_area, reinterpret_cast<LPARAM>(&area))) {
        return;
    }
    const auto area_of_rect = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    const unsigned long long half = area_of_rect * 50 / 100;
    if (area.total >= half) {
        return;
    }

    if (!monitor_info(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), info)) {
        return;
    }
    clamp_into(rect, info.rcWork);
}

INT_PTR set_dialog_result(HWND dialog, UINT message, INT_PTR value) {
    switch (message) {
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
    case WM_INITDIALOG:
        return value;
    default:
        SetWindowLongW(dialog, DWLP_MSGRESULT, static_cast<LONG>(value));
        return TRUE;
    }
}

}  // namespace wk
