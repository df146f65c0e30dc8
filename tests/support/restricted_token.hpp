#pragma once
// A token of the test's own user without administrator rights, for running
// code or a program as a user who has not elevated.

#include "tests/support/well_known_sid.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace wk_test {

// A duplicate of the process token with the Administrators group kept for
// deny only, as a member of the group has it while running without
// elevation; the caller closes it.
inline HANDLE restricted_token(TOKEN_TYPE type) {
    HANDLE process_token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process_token));
    std::vector<std::byte> admins = well_known_sid(WinBuiltinAdministratorsSid);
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

}  // namespace wk_test
