#include "uninstaller/uninstall_app.hpp"

#include "testkit/second_process.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/window_class.hpp"
#include "tests/uninstaller/uninstall_run_support.hpp"
#include "uninstaller/product_conventions.hpp"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;
namespace stand_in = wk_test::stand_in;

constexpr UINT association_notification = WM_APP + 1;

// A hidden window of this thread that the shell tells about changed file
// associations; it counts the notifications and notes the cursor shown at
// the time.
class association_watch {
public:
    association_watch() {
        static const bool registered = wk_test::register_window_class(L"WkAssociationWatch", procedure);
        window_ = CreateWindowExW(0, L"WkAssociationWatch", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
        PIDLIST_ABSOLUTE desktop = nullptr;
        if (registered && window_ != nullptr &&
            SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) {
            const SHChangeNotifyEntry everything{desktop, TRUE};
            registration_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel,
                                                   SHCNE_ASSOCCHANGED, association_notification, 1, &everything);
            CoTaskMemFree(desktop);
        }
    }
    association_watch(const association_watch&) = delete;
    association_watch& operator=(const association_watch&) = delete;
    ~association_watch() {
        if (registration_ != 0) {
            SHChangeNotifyDeregister(registration_);
        }
        DestroyWindow(window_);
    }

    bool active() const { return registration_ != 0; }

    // The notifications so far, the ones still queued included.
    int notifications() {
        MSG message;
        while (PeekMessageW(&message, window_, association_notification, association_notification, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        return notifications_;
    }
    HCURSOR cursor_at_last_notification() const { return cursor_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<association_watch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == association_notification && self != nullptr && lparam == SHCNE_ASSOCCHANGED) {
            ++self->notifications_;
            self->cursor_ = GetCursor();
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND window_ = nullptr;
    ULONG registration_ = 0;
    int notifications_ = 0;
    HCURSOR cursor_ = nullptr;
};

// Whether this system starts a process in the priority class that its
// creator asks for; Wine 8 starts every process in the normal one.
bool creation_priority_honoured(const fs::path& program) {
    const wk_test::second_process started(wk_test::program_file{program.native()}, L"", nullptr,
                                          HIGH_PRIORITY_CLASS | CREATE_SUSPENDED);
    return started.started() && GetPriorityClass(started.handle()) == HIGH_PRIORITY_CLASS;
}

class UnregisterProduct : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        ASSERT_TRUE(product_.copied());
        ASSERT_TRUE(prepared_.app.instance_mutex.owned());
    }

    // After every run: the mutex is this program's again, for others too.
    void expect_mutex_owned_again() {
        EXPECT_TRUE(prepared_.app.instance_mutex.owned());
        EXPECT_FALSE(wk_test::prepared_app::mutex_free_for_others());
    }

    const wk_test::scratch_folder scratch_{L"unregister_product"};
    wk_test::prepared_app prepared_;
    const wk_test::stand_in_product product_{scratch_.path()};
};

TEST_F(UnregisterProduct, RunsTheProductQuotedWithTheChosenSwitchWhileTheMutexIsFree) {
    struct switch_case {
        bool keep_private;
        const wchar_t* switches;
    };
    const switch_case cases[] = {
        {false, unregister_switch},
        {true, unregister_file_types_switch},
    };
    for (const switch_case& c : cases) {
        SCOPED_TRACE(c.keep_private ? "private parameters kept" : "private parameters removed");
        product_.clear_record();
        prepared_.app.unregister_product(product_.exe(), c.keep_private);
        const auto record = product_.record();
        ASSERT_FALSE(record.empty()) << "the product did not run";
        EXPECT_EQ(L"\"" + product_.exe().native() + L"\"" + c.switches, record.at(stand_in::command_line));
        EXPECT_EQ(L"free", record.at(stand_in::mutex));
        if (creation_priority_honoured(product_.exe())) {
            EXPECT_EQ(std::to_wstring(HIGH_PRIORITY_CLASS), record.at(stand_in::priority_class));
        }
        EXPECT_EQ(std::to_wstring(STARTF_USESHOWWINDOW), record.at(stand_in::startup_flags));
        EXPECT_EQ(std::to_wstring(SW_SHOWNOACTIVATE), record.at(stand_in::show_window));
        expect_mutex_owned_again();
    }
}

TEST_F(UnregisterProduct, RefreshesAssociationsUnderTheWaitCursorOnlyForExitCodeMinusTen) {
    association_watch watch;
    ASSERT_TRUE(watch.active());
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    struct exit_case {
        LONG exit_code;
        bool refreshed;
    };
    const exit_case cases[] = {{0, false}, {10, false}, {-10, true}, {-11, false}, {246, false}};
    for (const exit_case& c : cases) {
        SCOPED_TRACE(c.exit_code);
        product_.exit_with(c.exit_code);
        SetCursor(arrow);
        const int before = watch.notifications();
        prepared_.app.unregister_product(product_.exe(), false);
        EXPECT_EQ(c.refreshed ? before + 1 : before, watch.notifications());
        if (c.refreshed) {
            EXPECT_EQ(wait, watch.cursor_at_last_notification());
        }
        EXPECT_EQ(arrow, GetCursor()) << "the cursor was not restored";
        expect_mutex_owned_again();
    }
}

TEST_F(UnregisterProduct, StartsNothingWithoutAPath) {
    prepared_.app.unregister_product({}, false);
    EXPECT_TRUE(product_.record().empty());
    expect_mutex_owned_again();
}

TEST_F(UnregisterProduct, TakesTheMutexAgainWhenTheProductCannotStart) {
    association_watch watch;
    ASSERT_TRUE(watch.active());
    product_.exit_with(-10);
    // The product's path names a folder.
    prepared_.app.unregister_product(product_.exe().parent_path(), false);
    EXPECT_TRUE(product_.record().empty());
    EXPECT_EQ(0, watch.notifications());
    expect_mutex_owned_again();
}

}  // namespace
