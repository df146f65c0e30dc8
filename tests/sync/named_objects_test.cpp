#include "wk/core/application_id.hpp"
#include "wk/sync/named_objects.hpp"

#include "testkit/second_process.hpp"
#include "tests/support/semaphores.hpp"
#include "tests/support/well_known_sid.hpp"

#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring unique_name(const wchar_t* what) {
    static int serial = 0;
    return L"WkNamedObjectsTest." + std::to_wstring(GetCurrentProcessId()) + L"." + what + L"." +
           std::to_wstring(++serial);
}

// The maximum count of a semaphore, which only ntdll tells.
LONG semaphore_maximum(HANDLE semaphore) {
    struct {
        LONG current;
        LONG maximum;
    } basic_information{};
    using query_semaphore = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query =
        std::bit_cast<query_semaphore>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySemaphore"));
    EXPECT_NE(nullptr, query);
    constexpr int semaphore_basic_information = 0;
    EXPECT_EQ(0, query(semaphore, semaphore_basic_information, &basic_information, sizeof(basic_information), nullptr));
    return basic_information.maximum;
}

// named_object_holder run as a second process that holds an object until it
// is told to quit.
class holder_process : public wk_test::waiting_process {
public:
    holder_process(const wchar_t* mode, const std::wstring& object_name)
        : waiting_process(L"named_object_holder.exe", std::wstring(mode) + L" " + object_name) {
        EXPECT_TRUE(ready()) << "holder not ready";
    }
};

struct object_case {
    const wchar_t* kind;
    DWORD access_mask;
    HANDLE (*create)(const wchar_t* name);
};

const object_case global_objects[] = {
    {L"mutex", MUTEX_ALL_ACCESS, [](const wchar_t* name) { return wk::create_global_mutex(false, name); }},
    {L"semaphore", SEMAPHORE_ALL_ACCESS, [](const wchar_t* name) { return wk::create_global_semaphore(0, 5, name); }},
};

TEST(GlobalObjects, GrantEveryoneFullAccessThroughAHandleThatIsNotInherited) {
    std::vector<std::byte> everyone = wk_test::well_known_sid(WinWorldSid);
    ASSERT_FALSE(everyone.empty());
    for (const object_case& c : global_objects) {
        SCOPED_TRACE(c.kind);
        const std::wstring name = unique_name(c.kind);
        HANDLE object = c.create(name.c_str());
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());

        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
                  GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                  &descriptor));
        ASSERT_NE(nullptr, dacl);
        ASSERT_EQ(1, dacl->AceCount);
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
        EXPECT_EQ(c.access_mask, ace->Mask);
        EXPECT_TRUE(EqualSid(&ace->SidStart, everyone.data()));
        LocalFree(descriptor);

        DWORD flags = HANDLE_FLAG_INHERIT;
        ASSERT_TRUE(GetHandleInformation(object, &flags));
        EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT);
        CloseHandle(object);
    }
}

TEST(GlobalObjects, OpeningAnExistingObjectLeavesAlreadyExistsAfterTheCall) {
    for (const object_case& c : global_objects) {
        SCOPED_TRACE(c.kind);
        const std::wstring name = unique_name(c.kind);
        HANDLE created = c.create(name.c_str());
        ASSERT_NE(nullptr, created);
        HANDLE opened = c.create(name.c_str());
        const DWORD error = GetLastError();
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), error);
        CloseHandle(opened);
        CloseHandle(created);
    }
}

TEST(GlobalObjects, CreationFailureGivesANullHandleWithTheSystemsError) {
    // No object directory of that name exists under Global.
    const std::wstring name = L"WkNoSuchDirectory\\" + unique_name(L"mutex");
    SetLastError(0);
    EXPECT_EQ(nullptr, wk::create_global_mutex(false, name.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());

    wk::named_mutex mutex(name.c_str(), true, true);
    EXPECT_EQ(nullptr, mutex.handle());
    EXPECT_FALSE(mutex.owned());
    EXPECT_FALSE(mutex.try_lock());
}

TEST(NamedMutex, InstanceMutexNameAppendsTheFixedGuid) {
    EXPECT_EQ(L"Planora6.{5ead623c-dfcd-474d-8e3c-e6978cac039e}", wk::make_instance_mutex_name(L"Planora6"));
}

TEST(NamedMutex, MutexHeldByAnotherProcessCannotBeLocked) {
    const std::wstring name = unique_name(L"mutex");
    wk::named_mutex mutex(name.c_str(), false, true);
    ASSERT_NE(nullptr, mutex.handle());
    EXPECT_FALSE(mutex.owned());
    {
        holder_process holder(L"hold-mutex", name);
        EXPECT_FALSE(mutex.try_lock());
        EXPECT_FALSE(mutex.owned());
        EXPECT_EQ(0u, holder.quit());
    }
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_TRUE(mutex.owned());
    mutex.unlock();
    EXPECT_FALSE(mutex.owned());

    // Released: the holder can take it again.
    holder_process holder(L"hold-mutex", name);
    EXPECT_EQ(0u, holder.quit());
}

TEST(NamedMutex, AbandonedMutexCountsAsTaken) {
    const std::wstring name = unique_name(L"mutex");
    wk::named_mutex mutex(name.c_str(), false, true);
    {
        holder_process holder(L"abandon-mutex", name);
        holder.quit();
    }
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_TRUE(mutex.owned());
}

TEST(NamedMutex, AskingForTheOwnerOfAHeldMutexWaitsForItsRelease) {
    const std::wstring name = unique_name(L"mutex");
    holder_process holder(L"hold-mutex", name);
    std::atomic<bool> built{false};
    bool owned = false;
    std::thread waiter([&] {
        wk::named_mutex mutex(name.c_str(), true, true);
        built = true;
        owned = mutex.owned();
    });
    Sleep(300);
    EXPECT_FALSE(built) << "the constructor did not wait";
    EXPECT_EQ(0u, holder.quit());
    waiter.join();
    EXPECT_TRUE(owned);
}

TEST(NamedMutex, DestructionReleasesOwnership) {
    const std::wstring name = unique_name(L"mutex");
    {
        wk::named_mutex mutex(name.c_str(), true, true);
        EXPECT_TRUE(mutex.owned());
    }
    holder_process holder(L"hold-mutex", name);
    EXPECT_EQ(0u, holder.quit()) << "the holder could not take the mutex";
}

TEST(NamedSemaphore, ProbeCountsTheUnitsOfEveryRunningProgram) {
    const std::wstring name = unique_name(L"semaphore");
    wk::named_semaphore semaphore(name.c_str(), 0, 0x7FFFFFFF);
    ASSERT_TRUE(semaphore.add_unit());
    EXPECT_EQ(1, semaphore.probe_count());
    {
        holder_process holder(L"hold-unit", name);
        EXPECT_EQ(2, semaphore.probe_count());
        EXPECT_EQ(0u, holder.quit());
    }
    EXPECT_EQ(1, semaphore.probe_count());
    EXPECT_EQ(1, wk_test::semaphore_count(semaphore.handle())) << "the probe leaves the count as it was";
}

TEST(NamedSemaphore, ProbeOfAFullOrMissingSemaphoreIsZero) {
    const std::wstring name = unique_name(L"semaphore");
    wk::named_semaphore full(name.c_str(), 1, 1);
    EXPECT_FALSE(full.add_unit());
    EXPECT_EQ(0, full.units());
    EXPECT_EQ(0, full.probe_count());

    wk::named_semaphore missing;
    EXPECT_EQ(0, missing.probe_count());
    EXPECT_FALSE(missing.add_unit());
}

TEST(NamedSemaphore, DestructionGivesBackAllItsUnitsOrNone) {
    struct {
        int added;
        int taken_by_others;
        LONG count_after;
    } const cases[] = {
        {1, 0, 0},  // its own unit comes back
        {1, 1, 0},  // the count is 0: nothing to take, nothing given back
        {3, 1, 2},  // two taken, the third fails, the two are given back
    };
    for (const auto& c : cases) {
        const std::wstring name = unique_name(L"semaphore");
        HANDLE observer = nullptr;
        {
            wk::named_semaphore semaphore(name.c_str(), 0, 10);
            observer = wk_test::open_global_semaphore(name);
            ASSERT_NE(nullptr, observer);
            for (int i = 0; i < c.added; ++i) {
                ASSERT_TRUE(semaphore.add_unit());
            }
            for (int i = 0; i < c.taken_by_others; ++i) {
                ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(observer, 0));
            }
        }
        EXPECT_EQ(c.count_after, wk_test::semaphore_count(observer))
            << c.added << " units, count " << c.added - c.taken_by_others;
        CloseHandle(observer);
    }
}

TEST(NamedSemaphore, UnitTakenFromTheCountIsGivenBack) {
    const std::wstring name = unique_name(L"semaphore");
    HANDLE observer = nullptr;
    {
        wk::named_semaphore semaphore(name.c_str(), 2, 10);
        observer = wk_test::open_global_semaphore(name);
        ASSERT_TRUE(semaphore.take_unit());
        EXPECT_EQ(-1, semaphore.units());
        EXPECT_EQ(1, wk_test::semaphore_count(observer));
    }
    EXPECT_EQ(2, wk_test::semaphore_count(observer));
    CloseHandle(observer);
}

TEST(InstanceSemaphore, IsNamedAfterTheApplicationIdAndHoldsThisProcesssUnit) {
    EXPECT_TRUE(wk::application_id().empty()) << "this program does not run the start-up";
    const std::wstring id = unique_name(L"app");
    wk::application_id() = id;
    wk::named_semaphore& semaphore = wk::instance_semaphore();
    EXPECT_EQ(&semaphore, &wk::instance_semaphore());
    EXPECT_EQ(1, semaphore.units());
    HANDLE observer = wk_test::open_global_semaphore(id + L".{a3526b56-ca7c-4e16-8a26-da7758a378fd}");
    ASSERT_NE(nullptr, observer);
    EXPECT_EQ(1, wk_test::semaphore_count(observer));
    EXPECT_EQ(0x7FFFFFFF, semaphore_maximum(observer));
    CloseHandle(observer);
    EXPECT_EQ(1, semaphore.probe_count());
}

}  // namespace
