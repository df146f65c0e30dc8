// The one owning holder of system handles, on real kernel objects: named
// events, whose name opens exactly as long as a handle to them is open.

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace {

// What the caller's own failed call left, which a holder's closing must not
// overwrite.
constexpr DWORD callers_error = ERROR_FILE_NOT_FOUND;

std::wstring unique_event_name() {
    static int serial = 0;
    return L"WkHolderTest." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++serial);
}

HANDLE create_event(const std::wstring& name) {
    return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}

// Whether the named event exists, that is whether a handle to it is open.
bool event_exists(const std::wstring& name) {
    return static_cast<bool>(wk::unique_handle(OpenEventW(SYNCHRONIZE, FALSE, name.c_str())));
}

// Each way a holder closes what it holds: the function takes `held` into a
// holder, sets the caller's error, closes it that way and returns the last
// error just after.
struct closing_way {
    const char* name;
    DWORD (*close)(HANDLE held);
};

void PrintTo(const closing_way& way, std::ostream* out) {
    *out << way.name;
}

DWORD by_reset(HANDLE held) {
    wk::unique_handle holder(held);
    SetLastError(callers_error);
    holder.reset();
    return GetLastError();
}

DWORD by_reset_to_another(HANDLE held) {
    wk::unique_handle holder(held);
    const HANDLE another = create_event(unique_event_name());
    SetLastError(callers_error);
    holder.reset(another);
    return GetLastError();
}

DWORD by_destruction(HANDLE held) {
    {
        const wk::unique_handle holder(held);
        SetLastError(callers_error);
    }
    return GetLastError();
}

DWORD by_move_assignment(HANDLE held) {
    wk::unique_handle holder(held);
    wk::unique_handle another(create_event(unique_event_name()));
    SetLastError(callers_error);
    holder = std::move(another);
    return GetLastError();
}

DWORD by_receiver(HANDLE held) {
    wk::unique_handle holder(held);
    SetLastError(callers_error);
    holder.receiver();
    return GetLastError();
}

const closing_way closing_ways[] = {
    {"Reset", by_reset},
    {"ResetToAnother", by_reset_to_another},
    {"Destruction", by_destruction},
    {"MoveAssignment", by_move_assignment},
    {"Receiver", by_receiver},
};

class HolderClosing : public testing::TestWithParam<closing_way> {};

TEST_P(HolderClosing, ClosesTheObjectAndKeepsTheCallersLastError) {
    const std::wstring name = unique_event_name();
    const HANDLE held = create_event(name);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(callers_error, GetParam().close(held));
    EXPECT_FALSE(event_exists(name));
}

// A handle protected from closing makes CloseHandle fail and set an error of
// its own; the caller still reads its own.
TEST_P(HolderClosing, KeepsTheCallersLastErrorWhenClosingFails) {
    const std::wstring name = unique_event_name();
    const HANDLE held = create_event(name);
    ASSERT_NE(nullptr, held);
    ASSERT_TRUE(SetHandleInformation(held, HANDLE_FLAG_PROTECT_FROM_CLOSE, HANDLE_FLAG_PROTECT_FROM_CLOSE));
    EXPECT_EQ(callers_error, GetParam().close(held));
    EXPECT_TRUE(event_exists(name)) << "the closing was expected to fail";
    SetHandleInformation(held, HANDLE_FLAG_PROTECT_FROM_CLOSE, 0);
    CloseHandle(held);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, HolderClosing, testing::ValuesIn(closing_ways),
                         [](const testing::TestParamInfo<closing_way>& info) { return info.param.name; });

TEST(Holder, ReleaseHandsTheOpenObjectOnAndEmptiesTheHolder) {
    const std::wstring name = unique_event_name();
    HANDLE released = nullptr;
    {
        wk::unique_handle holder(create_event(name));
        ASSERT_TRUE(holder);
        const HANDLE held = holder.get();
        released = holder.release();
        EXPECT_EQ(held, released);
        EXPECT_FALSE(holder);
        EXPECT_EQ(nullptr, holder.get());
    }
    EXPECT_TRUE(event_exists(name));
    EXPECT_TRUE(SetEvent(released));
    EXPECT_TRUE(CloseHandle(released));
    EXPECT_FALSE(event_exists(name));
}

// The receiver closes the held object first; what the call writes through it
// is then held and closed like any other.
TEST(Holder, ReceiverClosesTheHeldObjectAndHoldsWhatTheCallReturns) {
    const std::wstring first = unique_event_name();
    const std::wstring second = unique_event_name();
    wk::unique_handle holder(create_event(first));
    const HANDLE source = create_event(second);
    ASSERT_TRUE(holder);
    ASSERT_NE(nullptr, source);
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), holder.receiver(), 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_FALSE(event_exists(first));
    EXPECT_TRUE(holder);
    EXPECT_TRUE(event_exists(second));
    holder.reset();
    EXPECT_FALSE(event_exists(second));
}

TEST(Holder, MovingHandsTheObjectOverAndAssignmentClosesWhatTheTargetHeld) {
    const std::wstring first = unique_event_name();
    const std::wstring second = unique_event_name();
    wk::unique_handle source(create_event(first));
    ASSERT_TRUE(source);
    const HANDLE held = source.get();

    wk::unique_handle target(std::move(source));
    EXPECT_FALSE(source);
    EXPECT_EQ(held, target.get());
    EXPECT_TRUE(event_exists(first));

    wk::unique_handle other(create_event(second));
    target = std::move(other);
    EXPECT_FALSE(other);
    EXPECT_FALSE(event_exists(first));
    EXPECT_TRUE(event_exists(second));
}

// Kernel-object calls answer "no object" with null or INVALID_HANDLE_VALUE:
// both make an empty holder, which closes nothing.
TEST(Holder, TheSystemsNoObjectAnswersMakeAnEmptyHolder) {
    const wk::unique_handle missing_file(
        CreateFileW(L"C:\\WkHolderTest missing\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing_file);
    EXPECT_EQ(nullptr, missing_file.get());
    const wk::unique_handle missing_event(OpenEventW(SYNCHRONIZE, FALSE, unique_event_name().c_str()));
    EXPECT_FALSE(missing_event);
}

}  // namespace
