#include "uninstaller/uninstall_app.hpp"

#include "uninstaller/product_conventions.hpp"
#include "wk/core/unique_handle.hpp"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

// The product's answer when it changed file associations.
constexpr LONG associations_changed = -10;

// Waits for the process without a time-out. Meanwhile the messages that
// other threads and processes send to this thread's windows are handled: a
// product that broadcasts while it unregisters waits for every top-level
// window to answer, this thread's included. Posted messages and input stay
// queued, so the waiting dialog is not re-entered from them; the commands
// among the sent ones, the dialog ignores while its run is in progress.
void wait_answering_sent_messages(HANDLE process) {
    while (MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_SENDMESSAGE, 0) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Tells the shell that file associations changed, under the wait cursor.
void refresh_associations() {
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    const HCURSOR previous = wait != nullptr ? SetCursor(wait) : nullptr;
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
    if (wait != nullptr) {
        SetCursor(previous);
    }
}

}  // namespace

void uninstall_app::unregister_product(const std::filesystem::path& exe, bool keep_private) {
    if (exe.empty()) {
        return;
    }
    std::wstring command_line = L"\"" + exe.native() + L"\"";
    command_line += keep_private ? unregister_file_types_switch : unregister_switch;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION started{};

    // The product is a program of the same application: the single-instance
    // mutex is free while it runs.
    instance_mutex.unlock();
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &started)) {
        instance_mutex.try_lock();
        return;
    }
    const wk::unique_handle process(started.hProcess);
    const wk::unique_handle thread(started.hThread);
    wait_answering_sent_messages(process.get());
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    instance_mutex.try_lock();

    if (static_cast<LONG>(exit_code) == associations_changed) {
        refresh_associations();
    }
}
