#include "wk/security/administrator.hpp"

#include "wk/core/unique_handle.hpp"
#include "wk/security/acl.hpp"
#include "wk/security/advapi32.hpp"
#include "wk/security/security_descriptor.hpp"
#include "wk/security/sid.hpp"

#include <cstddef>

namespace wk {
namespace {

// The thread impersonates its own process for as long as this lives, once
// started; the token handle opened meanwhile is closed with it.
class self_impersonation {
public:
    self_impersonation() = default;
    self_impersonation(const self_impersonation&) = delete;
    self_impersonation& operator=(const self_impersonation&) = delete;
    ~self_impersonation() {
        if (impersonating_) {
            advapi32::revert_to_self();
        }
    }

    void start() {
        advapi32::impersonate_self();
        impersonating_ = true;
    }
    HANDLE* token_receiver() { return token_.receiver(); }
    HANDLE token() const { return token_.get(); }

private:
    bool impersonating_ = false;
    unique_handle token_;
};

constexpr DWORD query_access = 1;
constexpr DWORD admin_access = 3;

bool access_check_grants(self_impersonation& impersonation) {
    impersonation.start();
    advapi32::open_thread_token(GetCurrentThread(), false, impersonation.token_receiver());

    const sid administrators(sid_kind::administrators);
    const acl dacl(administrators);
    security_descriptor descriptor;
    descriptor.set_dacl(dacl.pacl());
    descriptor.set_group(administrators.psid());
    descriptor.set_owner(administrators.psid());
    if (!descriptor.is_valid()) {
        throw HRESULT{E_UNEXPECTED};
    }

    GENERIC_MAPPING mapping{query_access, 2, 0, admin_access};
    // Room for a PRIVILEGE_SET with one privilege.
    alignas(PRIVILEGE_SET) std::byte privileges[sizeof(PRIVILEGE_SET)]{};
    DWORD privileges_length = sizeof(privileges);
    DWORD granted = 0;
    BOOL status = FALSE;
    advapi32::access_check(descriptor.psd(), impersonation.token(), query_access, &mapping,
                           reinterpret_cast<PPRIVILEGE_SET>(privileges), &privileges_length, &granted, &status);
    return status != FALSE;
}

}  // namespace

bool is_administrator() noexcept {
    try {
        const sid administrators(sid_kind::administrators);
        return advapi32::check_token_membership(nullptr, administrators.psid());
    } catch (HRESULT) {
        return is_administrator_by_access_check();
    }
}

bool is_administrator_by_access_check() noexcept {
    try {
        self_impersonation impersonation;
        return access_check_grants(impersonation);
    } catch (HRESULT) {
        return false;
    }
}

}  // namespace wk
