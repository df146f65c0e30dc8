#pragma once
// The security functions of advapi32.dll, found at run time. The module is
// found once and never released; each entry point is looked up on first use
// and kept once found. Every failure is thrown as a plain HRESULT value, never
// as an exception object, so that callers catch exactly `HRESULT`.

#include <windows.h>

#include <bit>

namespace wk {

namespace details {

// advapi32.dll, found in the process or loaded; throws E_UNEXPECTED when it
// can be neither found nor loaded, and looks again on the next call.
HMODULE advapi32_module();

// HRESULT_FROM_WIN32 of a Win32 error read as a signed number: errors above 0
// become 0x8007xxxx, 0 and negative values pass unchanged.
constexpr HRESULT hresult_from_win32(LONG error) {
    return error > 0 ? static_cast<HRESULT>(0x80070000u | (static_cast<ULONG>(error) & 0xFFFFu))
                     : static_cast<HRESULT>(error);
}

// Throws hresult_from_win32 of GetLastError.
[[noreturn]] void throw_last_error();

// One entry point of advapi32.dll. A lookup that finds nothing throws
// E_NOTIMPL and leaves the slot empty, so the next call looks again.
template <typename Function>
class advapi32_entry {
public:
    explicit constexpr advapi32_entry(const char* name) : name_(name) {}

    Function* get() {
        if (function_ == nullptr) {
            function_ = std::bit_cast<Function*>(GetProcAddress(advapi32_module(), name_));
            if (function_ == nullptr) {
                throw HRESULT{E_NOTIMPL};
            }
        }
        return function_;
    }

private:
    const char* name_;
    Function* function_ = nullptr;
};

}  // namespace details

// The calls the library makes through the binding. Unless a comment says
// otherwise, a call that the function reports as failed throws
// hresult_from_win32 of its last error.
class advapi32 {
public:
    advapi32() = delete;

    static void open_process_token(HANDLE process, DWORD desired_access, HANDLE* token);
    // A TOKEN_QUERY handle to the thread's token; a thread that does not
    // impersonate gives the process token instead.
    static void open_thread_token(HANDLE thread, bool open_as_self, HANDLE* token);

    static void allocate_and_initialize_sid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1,
                                            DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                            PSID* sid);
    // Throws E_INVALIDARG for a null or invalid SID.
    static DWORD get_length_sid(PSID sid);
    // Throws nothing: returns FreeSid's result, or the SID itself when FreeSid
    // cannot be found.
    static PSID free_sid(PSID sid) noexcept;

    static void initialize_acl(PACL acl, DWORD length);
    static void add_access_allowed_ace(PACL acl, DWORD access_mask, PSID sid);

    static void initialize_security_descriptor(PSECURITY_DESCRIPTOR descriptor);
    // FALSE from the validity test is an answer: it gives false, not a throw.
    static bool is_valid_security_descriptor(PSECURITY_DESCRIPTOR descriptor);
    // The DACL is set as present and not defaulted; owner and group as not
    // defaulted.
    static void set_security_descriptor_dacl(PSECURITY_DESCRIPTOR descriptor, PACL acl);
    static void set_security_descriptor_group(PSECURITY_DESCRIPTOR descriptor, PSID group);
    static void set_security_descriptor_owner(PSECURITY_DESCRIPTOR descriptor, PSID owner);

    static void impersonate_self();
    // Throws nothing: returns RevertToSelf's result unexamined, or FALSE with
    // the last error ERROR_CALL_NOT_IMPLEMENTED when it cannot be found.
    static BOOL revert_to_self() noexcept;
    static void access_check(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired_access,
                             PGENERIC_MAPPING mapping, PPRIVILEGE_SET privileges, DWORD* privileges_length,
                             DWORD* granted_access, BOOL* access_status);
    // Whether the SID is enabled in the token (null: the thread's effective
    // token).
    static bool check_token_membership(HANDLE token, PSID sid);
};

}  // namespace wk
