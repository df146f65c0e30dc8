#pragma once
// Bounded waiting for a state that another thread or process brings about.

#include <windows.h>

#include <functional>

namespace wk_test {

// Polls the condition until it holds or the time is up; whether it held.
inline bool wait_until(const std::function<bool()>& condition, DWORD milliseconds = 10000) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

}  // namespace wk_test
