/*
 * Tests the wk wrappers of Windows security objects by reading each result back through the
 * system's own advapi32 calls. wk::sid builds the Everyone and Administrators SIDs, wk::acl holds
 * a single access-allowed entry for such a SID, and wk::security_descriptor takes an ACL and SIDs
 * by pointer. Each object is then compared with what EqualSid, GetAce or the GetSecurityDescriptor
 * calls report. The wk::advapi32 wrappers are expected to throw a failing call's last error as an
 * HRESULT value, and thrown_hresult turns that exception back into a value to compare.
 */
#include "wk/security/acl.hpp"
#include "wk/security/advapi32.hpp"
#include "wk/security/security_descriptor.hpp"
#include "wk/security/sid.hpp"

#include "tests/support/well_known_sid.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// The HRESULT value a call throws; S_OK when it throws nothing.
template <typename Call>
HRESULT thrown_hresult(Call call) {
    // Only HRESULT exceptions are caught here; any other exception type escapes, and gtest records
    // it as a failure of the test.
    try {
        call();
    } catch (HRESULT hr) {
        return hr;
    }
    return S_OK;
}

// The expected byte length is 8 plus 4 per subauthority, so Everyone (one subauthority) is 12
// bytes and Administrators (two) is 16.
struct kind_case {
    wk::sid_kind kind;
    WELL_KNOWN_SID_TYPE well_known;
    DWORD sid_length;
};

// The ACL test reuses these same rows, so its sizes and SIDs follow from them.
const kind_case kinds[] = {
    {wk::sid_kind::everyone, WinWorldSid, 12},
    {wk::sid_kind::administrators, WinBuiltinAdministratorsSid, 16},
};

TEST(Sid, BuildsTheWellKnownGroups) {
    for (const kind_case& c : kinds) {
        const wk::sid sid(c.kind);
        ASSERT_NE(nullptr, sid.psid());
        // The reference SID is built by the system through a support helper; an empty vector means
        // that helper failed, so the test asserts on it before comparing.
        std::vector<std::byte> expected = wk_test::well_known_sid(c.well_known);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(EqualSid(sid.psid(), expected.data())) << static_cast<int>(c.kind);
        EXPECT_EQ(c.sid_length, wk::advapi32::get_length_sid(sid.psid()));
    }
}

TEST(Sid, KindOutsideTheTwoGroupsIsRefused) {
    // The value 2 lies just past the two kinds; the constructor must throw E_INVALIDARG rather
    // than build a SID.
    EXPECT_EQ(E_INVALIDARG, thrown_hresult([] { wk::sid sid(static_cast<wk::sid_kind>(2)); }));
}

TEST(Acl, HoldsOneAccessAllowedEntryOfExactSize) {
    struct {
        kind_case kind;
        DWORD mask;
        // The size is exact, with no slack: an 8-byte ACL header, plus an 8-byte ACE without
        // SidStart, plus the SID. That gives 8+8+12=28 for Everyone and 8+8+16=32 for
        // Administrators.
        WORD acl_size;
    } const cases[] = {
        {kinds[0], MUTEX_ALL_ACCESS, 28},
        {kinds[0], SEMAPHORE_ALL_ACCESS, 28},
        {kinds[1], 3, 32},
    };
    for (const auto& c : cases) {
        const wk::acl acl(c.kind.kind, c.mask);
        const PACL pacl = acl.pacl();
        EXPECT_EQ(ACL_REVISION, pacl->AclRevision);
        EXPECT_EQ(c.acl_size, pacl->AclSize);
        ASSERT_EQ(1, pacl->AceCount);
        ACCESS_ALLOWED_ACE* ace = nullptr;
        // GetAce returns a pointer into the ACL's own memory, so ace stays usable only while acl
        // lives.
        ASSERT_TRUE(GetAce(pacl, 0, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
        EXPECT_EQ(0, ace->Header.AceFlags);
        EXPECT_EQ(c.mask, ace->Mask);
        std::vector<std::byte> expected = wk_test::well_known_sid(c.kind.well_known);
        ASSERT_FALSE(expected.empty());
        // The SID is stored inline in the entry, starting at SidStart right after the mask.
        EXPECT_TRUE(EqualSid(&ace->SidStart, expected.data()));
        EXPECT_TRUE(IsValidAcl(pacl));
    }
}

// Built from an existing sid object, the ACL gets mask 3 and refers to that same SID.
TEST(Acl, ForAGivenSidAllowsAccessMaskThree) {
    const wk::sid administrators(wk::sid_kind::administrators);
    const wk::acl acl(administrators);
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(acl.pacl(), 0, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(3u, ace->Mask);
    EXPECT_TRUE(EqualSid(&ace->SidStart, administrators.psid()));
}

TEST(Advapi32, FailuresAreThrownAsHresultsOfTheLastError) {
    const wk::sid everyone(wk::sid_kind::everyone);
    // The buffer is 4 bytes short of an ACL header, so the system's insufficient-buffer error must
    // come back as its HRESULT.
    alignas(ACL) std::byte small[sizeof(ACL) - 4]{};
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER),
              thrown_hresult([&] { wk::advapi32::initialize_acl(reinterpret_cast<PACL>(small), sizeof(small)); }));

    // An ACL with room for its header only has no room for an entry.
    alignas(ACL) std::byte header_only[sizeof(ACL)]{};
    auto* pacl = reinterpret_cast<PACL>(header_only);
    // A buffer of exactly the header size is enough to initialise the ACL, but it leaves no room
    // for any entry.
    wk::advapi32::initialize_acl(pacl, sizeof(header_only));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ALLOTTED_SPACE_EXCEEDED),
              thrown_hresult([&] { wk::advapi32::add_access_allowed_ace(pacl, 1, everyone.psid()); }));
}

// The HRESULT keeps only the low 16 bits of the error. For example, 0x12345 becomes 0x80072345,
// with facility 7 and the failure bit. Zero stays zero, and a value that is already negative
// passes through unchanged.
TEST(Advapi32, HresultFromWin32KeepsZeroAndNegativeValues) {
    struct {
        LONG error;
        HRESULT expected;
    } const cases[] = {
        {ERROR_ACCESS_DENIED, static_cast<HRESULT>(0x80070005)},
        {0x12345, static_cast<HRESULT>(0x80072345)},
        {0, 0},
        {static_cast<LONG>(0x80004005), static_cast<HRESULT>(0x80004005)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, wk::details::hresult_from_win32(c.error)) << c.error;
    }
}

TEST(Advapi32, LengthOfANullOrInvalidSidIsAnInvalidArgument) {
    EXPECT_EQ(E_INVALIDARG, thrown_hresult([] { wk::advapi32::get_length_sid(nullptr); }));
    alignas(SID) std::byte garbage[sizeof(SID)]{};
    // SID revision 1 is the only valid one, so 9 makes the SID invalid even though its buffer is
    // large enough.
    garbage[0] = std::byte{9};  // no such SID revision
    EXPECT_EQ(E_INVALIDARG, thrown_hresult([&] { wk::advapi32::get_length_sid(garbage); }));
}

TEST(Advapi32, MissingEntryPointIsNotImplementedOnEveryCall) {
    // The export is resolved by name; the second get() shows that a failed lookup still gives
    // E_NOTIMPL after the first attempt.
    wk::details::advapi32_entry<BOOL WINAPI()> missing{"WkNoSuchSecurityFunction"};
    EXPECT_EQ(E_NOTIMPL, thrown_hresult([&] { missing.get(); }));
    EXPECT_EQ(E_NOTIMPL, thrown_hresult([&] { missing.get(); }));
}

TEST(Advapi32, AdvapiIsFoundAmongTheLoadedModules) {
    // advapi32 is already loaded in the test process, so the lookup must return that existing
    // handle.
    EXPECT_EQ(GetModuleHandleW(L"advapi32.dll"), wk::details::advapi32_module());
}

// The EXPECT records a failure but still returns a value-initialised type, so the caller's
// comparison fails too.
TOKEN_TYPE token_type(HANDLE token) {
    TOKEN_TYPE type{};
    DWORD size = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenType, &type, sizeof(type), &size));
    return type;
}

TEST(Advapi32, ThreadTokenFallsBackToTheProcessToken) {
    HANDLE token = nullptr;
    // With no impersonation, open_thread_token returns the process's primary token, where a plain
    // OpenThreadToken would fail with ERROR_NO_TOKEN.
    wk::advapi32::open_thread_token(GetCurrentThread(), false, &token);
    ASSERT_NE(nullptr, token);
    EXPECT_EQ(TokenPrimary, token_type(token));
    CloseHandle(token);

    // Impersonating self gives the thread its own token, so the same call now returns an
    // impersonation token.
    wk::advapi32::impersonate_self();
    token = nullptr;
    wk::advapi32::open_thread_token(GetCurrentThread(), false, &token);
    ASSERT_NE(nullptr, token);
    EXPECT_EQ(TokenImpersonation, token_type(token));
    CloseHandle(token);
    EXPECT_TRUE(wk::advapi32::revert_to_self());

    HANDLE after = nullptr;
    // A direct OpenThreadToken call confirms that reverting removed the thread token entirely.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &after));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_TOKEN), GetLastError());
}

TEST(Advapi32, ThreadTokenOfAnInvalidHandleThrows) {
    HANDLE token = nullptr;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE),
              thrown_hresult([&] { wk::advapi32::open_thread_token(nullptr, false, &token); }));
    // On failure the output handle is left null, so the test has nothing to close.
    EXPECT_EQ(nullptr, token);
}

TEST(SecurityDescriptor, CarriesThePresentDaclOwnerAndGroupItWasGiven) {
    const wk::sid administrators(wk::sid_kind::administrators);
    const wk::acl dacl(wk::sid_kind::everyone, MUTEX_ALL_ACCESS);
    // A default-constructed descriptor is already valid before any DACL, owner or group is set.
    wk::security_descriptor descriptor;
    ASSERT_TRUE(descriptor.is_valid());
    descriptor.set_dacl(dacl.pacl());
    descriptor.set_group(administrators.psid());
    descriptor.set_owner(administrators.psid());
    EXPECT_TRUE(descriptor.is_valid());

    BOOL present = FALSE;
    BOOL defaulted = TRUE;
    PACL read_dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.psd(), &present, &read_dacl, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_FALSE(defaulted);
    // The pointers compare equal because the descriptor is absolute and stores the caller's ACL
    // and SIDs by address, so dacl and administrators must outlive it.
    EXPECT_EQ(dacl.pacl(), read_dacl);

    PSID group = nullptr;
    PSID owner = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorGroup(descriptor.psd(), &group, &defaulted));
    EXPECT_FALSE(defaulted);
    EXPECT_EQ(administrators.psid(), group);
    ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor.psd(), &owner, &defaulted));
    EXPECT_FALSE(defaulted);
    EXPECT_EQ(administrators.psid(), owner);

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.psd(), &control, &revision));
    EXPECT_EQ(static_cast<DWORD>(SECURITY_DESCRIPTOR_REVISION), revision);
    EXPECT_FALSE(control & SE_SELF_RELATIVE);
}

TEST(SecurityDescriptor, InvalidDescriptorIsAnAnswerNotAFailure) {
    wk::security_descriptor descriptor;
    // Corrupting the revision makes the descriptor invalid; is_valid must report false rather than
    // throw.
    static_cast<SECURITY_DESCRIPTOR*>(descriptor.psd())->Revision = 9;
    bool valid = true;
    EXPECT_EQ(S_OK, thrown_hresult([&] { valid = descriptor.is_valid(); }));
    EXPECT_FALSE(valid);
}

}  // namespace
