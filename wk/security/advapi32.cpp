#include "wk/security/advapi32.hpp"

namespace wk {
namespace details {
namespace {

constinit HMODULE advapi32_handle = nullptr;

// Each slot is filled on first use by whichever thread gets there; racing
// callers store the same pointer.
constinit advapi32_entry<decltype(::OpenProcessToken)> open_process_token_entry{"OpenProcessToken"};
constinit advapi32_entry<decltype(::OpenThreadToken)> open_thread_token_entry{"OpenThreadToken"};
constinit advapi32_entry<decltype(::AllocateAndInitializeSid)> allocate_and_initialize_sid_entry{
    "AllocateAndInitializeSid"};
constinit advapi32_entry<decltype(::IsValidSid)> is_valid_sid_entry{"IsValidSid"};
constinit advapi32_entry<decltype(::GetLengthSid)> get_length_sid_entry{"GetLengthSid"};
constinit advapi32_entry<decltype(::FreeSid)> free_sid_entry{"FreeSid"};
constinit advapi32_entry<decltype(::InitializeAcl)> initialize_acl_entry{"InitializeAcl"};
constinit advapi32_entry<decltype(::AddAccessAllowedAce)> add_access_allowed_ace_entry{"AddAccessAllowedAce"};
constinit advapi32_entry<decltype(::InitializeSecurityDescriptor)> initialize_security_descriptor_entry{
    "InitializeSecurityDescriptor"};
constinit advapi32_entry<decltype(::IsValidSecurityDescriptor)> is_valid_security_descriptor_entry{
    "IsValidSecurityDescriptor"};
constinit advapi32_entry<decltype(::SetSecurityDescriptorDacl)> set_security_descriptor_dacl_entry{
    "SetSecurityDescriptorDacl"};
constinit advapi32_entry<decltype(::SetSecurityDescriptorGroup)> set_security_descriptor_group_entry{
    "SetSecurityDescriptorGroup"};
constinit advapi32_entry<decltype(::SetSecurityDescriptorOwner)> set_security_descriptor_owner_entry{
    "SetSecurityDescriptorOwner"};
constinit advapi32_entry<decltype(::ImpersonateSelf)> impersonate_self_entry{"ImpersonateSelf"};
constinit advapi32_entry<decltype(::RevertToSelf)> revert_to_self_entry{"RevertToSelf"};
constinit advapi32_entry<decltype(::AccessCheck)> access_check_entry{"AccessCheck"};
constinit advapi32_entry<decltype(::CheckTokenMembership)> check_token_membership_entry{"CheckTokenMembership"};

void check(BOOL succeeded) {
    if (!succeeded) {
        throw_last_error();
    }
}

}  // namespace

HMODULE advapi32_module() {
    if (advapi32_handle == nullptr) {
        // The registry functions are imported from advapi32.dll, so it is
        // normally mapped already and never loaded here.
        HMODULE module = GetModuleHandleW(L"advapi32.dll");
        if (module == nullptr) {
            module = LoadLibraryExW(L"advapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        }
        if (module == nullptr) {
            module = LoadLibraryExW(L"advapi32.dll", nullptr, 0);
        }
        advapi32_handle = module;
    }
    if (advapi32_handle == nullptr) {
        throw HRESULT{E_UNEXPECTED};
    }
    return advapi32_handle;
}

void throw_last_error() {
    throw hresult_from_win32(static_cast<LONG>(GetLastError()));
}

}  // namespace details

using namespace details;

void advapi32::open_process_token(HANDLE process, DWORD desired_access, HANDLE* token) {
    check(open_process_token_entry.get()(process, desired_access, token));
}

void advapi32::open_thread_token(HANDLE thread, bool open_as_self, HANDLE* token) {
    if (open_thread_token_entry.get()(thread, TOKEN_QUERY, open_as_self, token)) {
        return;
    }
    if (GetLastError() != ERROR_NO_TOKEN) {
        throw_last_error();
    }
    open_process_token(GetCurrentProcess(), TOKEN_QUERY, token);
}

void advapi32::allocate_and_initialize_sid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1,
                                           DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                           PSID* sid) {
    check(
        allocate_and_initialize_sid_entry.get()(authority, count, sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7, sid));
}

DWORD advapi32::get_length_sid(PSID sid) {
    if (sid == nullptr || !is_valid_sid_entry.get()(sid)) {
        throw HRESULT{E_INVALIDARG};
    }
    return get_length_sid_entry.get()(sid);
}

PSID advapi32::free_sid(PSID sid) noexcept {
    try {
        return free_sid_entry.get()(sid);
    } catch (HRESULT) {
        return sid;
    }
}

void advapi32::initialize_acl(PACL acl, DWORD length) {
    check(initialize_acl_entry.get()(acl, length, ACL_REVISION));
}

void advapi32::add_access_allowed_ace(PACL acl, DWORD access_mask, PSID sid) {
    check(add_access_allowed_ace_entry.get()(acl, ACL_REVISION, access_mask, sid));
}

void advapi32::initialize_security_descriptor(PSECURITY_DESCRIPTOR descriptor) {
    check(initialize_security_descriptor_entry.get()(descriptor, SECURITY_DESCRIPTOR_REVISION));
}

bool advapi32::is_valid_security_descriptor(PSECURITY_DESCRIPTOR descriptor) {
    return is_valid_security_descriptor_entry.get()(descriptor) != FALSE;
}

void advapi32::set_security_descriptor_dacl(PSECURITY_DESCRIPTOR descriptor, PACL acl) {
    check(set_security_descriptor_dacl_entry.get()(descriptor, TRUE, acl, FALSE));
}

void advapi32::set_security_descriptor_group(PSECURITY_DESCRIPTOR descriptor, PSID group) {
    check(set_security_descriptor_group_entry.get()(descriptor, group, FALSE));
}

void advapi32::set_security_descriptor_owner(PSECURITY_DESCRIPTOR descriptor, PSID owner) {
    check(set_security_descriptor_owner_entry.get()(descriptor, owner, FALSE));
}

void advapi32::impersonate_self() {
    check(impersonate_self_entry.get()(SecurityImpersonation));
}

BOOL advapi32::revert_to_self() noexcept {
    try {
        return revert_to_self_entry.get()();
    } catch (HRESULT) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
}

void advapi32::access_check(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired_access,
                            PGENERIC_MAPPING mapping, PPRIVILEGE_SET privileges, DWORD* privileges_length,
                            DWORD* granted_access, BOOL* access_status) {
    check(access_check_entry.get()(descriptor, token, desired_access, mapping, privileges, privileges_length,
                                   granted_access, access_status));
}

bool advapi32::check_token_membership(HANDLE token, PSID sid) {
    BOOL is_member = FALSE;
    check(check_token_membership_entry.get()(token, sid, &is_member));
    return is_member != FALSE;
}

}  // namespace wk
