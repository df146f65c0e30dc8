#include "wk/security/administrator.hpp"

#include "tests/support/second_process.hpp"
#include "tests/support/well_known_sid.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A duplicate of the process token with the Administrators group kept for
// deny only, as a member of the group has it while running without elevation.
HANDLE restricted_token(TOKEN_TYPE type) {
    HANDLE process_token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process_token));
    std::vector<std::byte> admins = wk_test::well_known_sid(WinBuiltinAdministratorsSid);
    EXPECT_FALSE(admins.empty());
    SID_AND_ATTRIBUTES disable{admins.data(), 0};
    HANDLE restricted = nullptr;
    EXPECT_TRUE(CreateRestrictedToken(process_token, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted))
        << GetLastError();
    CloseHandle(process_token);
    HANDLE typed = nullptr;
    EXPECT_TRUE(DuplicateTokenEx(restricted, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, type, &typed));
    CloseHandle(restricted);
    return typed;
}

TEST(Administrator, WineUserIsAnAdministrator) {
    EXPECT_TRUE(wk::is_administrator());
    EXPECT_TRUE(wk::is_administrator_by_access_check());

    // The access check impersonated only for its own duration.
    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) << "still impersonating";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_TOKEN), GetLastError());
}

TEST(Administrator, DenyOnlyAdministratorsGroupIsNotMembership) {
    HANDLE token = restricted_token(TokenImpersonation);
    ASSERT_TRUE(SetThreadToken(nullptr, token));
    const bool answer = wk::is_administrator();
    RevertToSelf();
    CloseHandle(token);
    EXPECT_FALSE(answer);
}

// Runs the probe beside this program with the primary token given, and
// returns its exit code, or STILL_ACTIVE when it did not end in time.
DWORD run_probe_as(HANDLE token) {
    const std::wstring probe = wk_test::program_beside(L"administrator_probe.exe");
    std::wstring command = L"\"" + probe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessAsUserW(token, probe.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &startup, &process))
        << GetLastError();
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(Administrator, ProcessWithDenyOnlyAdministratorsIsNotAnAdministrator) {
    HANDLE token = restricted_token(TokenPrimary);
    EXPECT_EQ(0u, run_probe_as(token));
    CloseHandle(token);
}

}  // namespace
