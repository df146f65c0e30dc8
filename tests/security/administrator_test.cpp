#include "wk/security/administrator.hpp"

#include "testkit/second_process.hpp"
#include "tests/support/restricted_token.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Administrator, WineUserIsAnAdministrator) {
    EXPECT_TRUE(wk::is_administrator());
    EXPECT_TRUE(wk::is_administrator_by_access_check());

    // The access check impersonated only for its own duration.
    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) << "still impersonating";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_TOKEN), GetLastError());
}

TEST(Administrator, DenyOnlyAdministratorsGroupIsNotMembership) {
    HANDLE token = wk_test::restricted_token(TokenImpersonation);
    ASSERT_TRUE(SetThreadToken(nullptr, token));
    const bool answer = wk::is_administrator();
    RevertToSelf();
    CloseHandle(token);
    EXPECT_FALSE(answer);
}

// Runs the probe beside this program with the primary token given, and
// returns its exit code, or STILL_ACTIVE when it did not end in time.
DWORD run_probe_as(HANDLE token) {
    const wk_test::second_process probe(wk_test::program_file{wk_test::program_beside(L"administrator_probe.exe")}, L"",
                                        token);
    EXPECT_TRUE(probe.started()) << GetLastError();
    return probe.wait();
}

TEST(Administrator, ProcessWithDenyOnlyAdministratorsIsNotAnAdministrator) {
    HANDLE token = wk_test::restricted_token(TokenPrimary);
    EXPECT_EQ(0u, run_probe_as(token));
    CloseHandle(token);
}

}  // namespace
