#include "wk/core/startup.hpp"

#include "wk/sync/named_objects.hpp"

#include "testkit/message_box_watch.hpp"
#include "testkit/second_process.hpp"
#include "tests/support/semaphores.hpp"

#include <windows.h>
#include <comdef.h>

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// A global of the program's own, initialised after the start-up has run.
const std::wstring id_seen_by_a_global = wk::application_id();

constexpr wchar_t semaphore_suffix[] = L".{a3526b56-ca7c-4e16-8a26-da7758a378fd}";

HANDLE open_instance_semaphore(const std::wstring& application_id) {
    return wk_test::open_global_semaphore(application_id + semaphore_suffix);
}

TEST(Startup, ApplicationIdComesFromTheVersionBlocksApplicationId) {
    EXPECT_EQ(L"WkStartupTests", wk::application_id());
    EXPECT_EQ(L"WkStartupTests", id_seen_by_a_global) << "the start-up ran after the program's globals";
}

TEST(Startup, ProcessHoldsOneUnitOfItsRunningInstanceSemaphore) {
    wk::named_semaphore& semaphore = wk::instance_semaphore();
    EXPECT_EQ(1, semaphore.units());
    HANDLE observer = open_instance_semaphore(L"WkStartupTests");
    ASSERT_NE(nullptr, observer);
    EXPECT_EQ(1, wk_test::semaphore_count(observer));
    CloseHandle(observer);
}

TEST(Startup, ErrorBoxesOfCriticalErrorsAndMissingFilesAreOff) {
    const UINT required = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    EXPECT_EQ(required, GetErrorMode() & required);
}

TEST(Startup, ComSupportFailuresRaiseSystemErrors) {
    try {
        _com_issue_error(E_ACCESSDENIED);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::system_error& error) {
        EXPECT_EQ(static_cast<int>(E_ACCESSDENIED), error.code().value());
    }
}

TEST(Startup, AskingAgainAfterStartUpChangesNothing) {
    const UINT error_mode = GetErrorMode();
    SetErrorMode(0);
    const std::string locale_name = std::locale().name();

    EXPECT_TRUE(wk::process_and_app_init());
    EXPECT_TRUE(wk::process_init_once());

    EXPECT_EQ(0u, GetErrorMode()) << "the process set-up ran again";
    SetErrorMode(error_mode);
    EXPECT_EQ(locale_name, std::locale().name());
    EXPECT_EQ(L"WkStartupTests", wk::application_id());
    EXPECT_EQ(1, wk::instance_semaphore().units());
    EXPECT_EQ(1, wk::instance_semaphore().probe_count()) << "a second unit was added";
}

TEST(InitOnceGuard, InitialisationLeftByAnExceptionRunsAgain) {
    INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    BOOL pending = FALSE;
    ASSERT_TRUE(InitOnceBeginInitialize(&once, 0, &pending, nullptr));
    ASSERT_TRUE(pending);
    try {
        wk::init_once_guard guard(&once);
        throw std::runtime_error("initialiser failed");
    } catch (const std::runtime_error&) {
    }

    ASSERT_TRUE(InitOnceBeginInitialize(&once, 0, &pending, nullptr));
    EXPECT_TRUE(pending) << "a failed initialisation is tried again";
    {
        wk::init_once_guard guard(&once);
        guard.succeed();
    }
    ASSERT_TRUE(InitOnceBeginInitialize(&once, 0, &pending, nullptr));
    EXPECT_FALSE(pending);
}

TEST(Startup, ApplicationIdFallsBackToTheProductNameThenTheFileStem) {
    struct {
        const wchar_t* program;
        const wchar_t* application_id;
    } const cases[] = {
        {L"startup_product_name_probe.exe", L"Wk Startup Probe Product"},
        {L"startup_stem_probe.exe", L"startup_stem_probe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        wk_test::waiting_process probe(c.program, L"");
        ASSERT_TRUE(probe.ready());
        // The probe's unit sits in the semaphore named after its id.
        HANDLE observer = open_instance_semaphore(c.application_id);
        ASSERT_NE(nullptr, observer);
        EXPECT_EQ(1, wk_test::semaphore_count(observer));
        EXPECT_EQ(0u, probe.quit());
        EXPECT_EQ(0, wk_test::semaphore_count(observer)) << "the unit is taken back at exit";
        CloseHandle(observer);
    }
}

TEST(Startup, OlderCommonControlsEndTheProgramAfterTheInitializationErrorBox) {
    wk_test::second_process probe(L"startup_no_manifest_probe.exe");
    ASSERT_TRUE(probe.started());
    const wk_test::seen_box box = wk_test::read_and_press(wk_test::wait_for_box(probe.id()), IDOK);
    ASSERT_TRUE(box.found);
    EXPECT_EQ(L"Initialization Error", box.text);
    // Shown by MessageBoxW itself: the system's caption and the error icon,
    // not the application's caption and the exclamation of a notice.
    EXPECT_EQ(L"Error", box.caption);
    EXPECT_NE(nullptr, box.icon);
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_EQ(static_cast<DWORD>(-11), probe.wait());
}

}  // namespace
