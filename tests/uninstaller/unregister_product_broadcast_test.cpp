// A product that sends a message to every top-level window while it
// unregisters waits until each has answered, the waiting uninstaller's
// included. Run alone: the broadcast also reaches the windows of whatever
// else runs on the desktop.
#include "uninstaller/uninstall_app.hpp"

#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_class.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

namespace stand_in = wk_test::stand_in;

constexpr UINT queued_message = WM_APP + 2;

UINT broadcast_message() {
    static const UINT message = RegisterWindowMessageW(stand_in::broadcast_message);
    return message;
}

// What the dialog's window saw while the product ran.
int broadcasts_answered = 0;
int queued_messages_handled = 0;

LRESULT CALLBACK dialog_stand_in(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == broadcast_message()) {
        ++broadcasts_answered;
        return 0;
    }
    if (message == queued_message) {
        ++queued_messages_handled;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Ends the product when the run has not come back within a minute, so that a
// hang fails the test instead of stopping it.
class hang_guard {
public:
    explicit hang_guard(const wk_test::stand_in_product& product)
        : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), watcher_([this, &product] {
              if (WaitForSingleObject(done_, 60000) == WAIT_TIMEOUT) {
                  fired_ = true;
                  const auto record = product.record();
                  const auto id = record.find(stand_in::process_id);
                  const DWORD process_id = id != record.end() ? std::wcstoul(id->second.c_str(), nullptr, 10) : 0;
                  if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, process_id)) {
                      TerminateProcess(process, 1);
                      CloseHandle(process);
                  }
              }
          }) {}
    hang_guard(const hang_guard&) = delete;
    hang_guard& operator=(const hang_guard&) = delete;
    ~hang_guard() {
        came_back();
        CloseHandle(done_);
    }

    // Tells the guard that the run came back; true when it did so in time.
    bool came_back() {
        if (watcher_.joinable()) {
            SetEvent(done_);
            watcher_.join();
        }
        return !fired_;
    }

private:
    HANDLE done_;
    bool fired_ = false;
    std::thread watcher_;
};

TEST(UnregisterProductBroadcast, AnswersSentMessagesAndLeavesPostedOnesQueued) {
    const wk_test::scratch_folder scratch(L"unregister_product_broadcast");
    ASSERT_TRUE(scratch.created());
    wk_test::prepared_app prepared;
    const wk_test::stand_in_product product(scratch.path());
    ASSERT_TRUE(product.copied());
    product.broadcast(true);

    // The main dialog's place: a top-level window of the waiting thread,
    // disabled, with a message posted to it that must wait for the run's end.
    ASSERT_TRUE(wk_test::register_window_class(L"WkDialogStandIn", dialog_stand_in));
    const HWND dialog = CreateWindowExW(0, L"WkDialogStandIn", L"", WS_OVERLAPPEDWINDOW | WS_DISABLED, 0, 0, 100, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(PostMessageW(dialog, queued_message, 0, 0));

    {
        hang_guard guard(product);
        prepared.app.unregister_product(product.exe(), false);
        EXPECT_TRUE(guard.came_back()) << "the run hung on the product's broadcast";
    }
    EXPECT_FALSE(product.record().empty());
    EXPECT_EQ(1, broadcasts_answered);
    EXPECT_EQ(0, queued_messages_handled);
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, dialog, queued_message, queued_message, PM_REMOVE));
    EXPECT_TRUE(prepared.app.instance_mutex.owned());
    DestroyWindow(dialog);
}

}  // namespace
