#pragma once
// The one-time set-ups that run before wWinMain in every program that links
// the start-up: the process's error mode and global locale, then the
// application's folders, common controls, application id, running-instance
// unit and COM error handler. Any number of callers may ask for them; the
// first does the work.

#include "wk/core/application_id.hpp"

#include <windows.h>

namespace wk {

// The initialisation priority of the globals that run the set-ups: earlier
// than every global of default priority.
inline constexpr int startup_init_priority = 1000;

// Held while a one-time initialiser runs: unless disarmed after success,
// it completes the initialisation as failed, so that a later request runs
// it again.
class init_once_guard {
public:
    explicit init_once_guard(INIT_ONCE* once) : once_(once) {}
    init_once_guard(const init_once_guard&) = delete;
    init_once_guard& operator=(const init_once_guard&) = delete;
    ~init_once_guard() {
        if (once_ != nullptr) {
            complete();
        }
    }

    // InitOnceComplete with the guard's flags; the process aborts when it
    // fails.
    void complete();
    // Completes the initialisation as done and leaves nothing to do.
    void succeed();

private:
    INIT_ONCE* once_;
    DWORD flags_ = INIT_ONCE_INIT_FAILED;
};

// The process set-up, once per process; true when it returns.
bool process_init_once();

// The application set-up itself; callers run it under one shared one-time
// guard (process_and_app_init does).
void app_startup_init();

// Both set-ups, each once per process; always true.
bool process_and_app_init();

// Shows the "Initialization Error" box and exits the process with -11.
[[noreturn]] void init_failure_exit();

}  // namespace wk
