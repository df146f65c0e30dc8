#include "wk/security/acl.hpp"

#include "wk/security/advapi32.hpp"

#include <new>

namespace wk {
namespace {

// 8 bytes of ACL header and the 8-byte fixed part of ACCESS_ALLOWED_ACE.
constexpr DWORD fixed_acl_size = 16;

}  // namespace

acl::acl(const sid& trustee) : acl(trustee.psid(), 3) {}

acl::acl(sid_kind kind, DWORD access_mask) : acl(sid(kind).psid(), access_mask) {}

acl::acl(PSID trustee, DWORD access_mask) {
    const DWORD size = advapi32::get_length_sid(trustee) + fixed_acl_size;
    buffer_.reset(new (std::nothrow) std::byte[size]());
    if (!buffer_) {
        throw HRESULT{E_OUTOFMEMORY};
    }
    advapi32::initialize_acl(pacl(), size);
    advapi32::add_access_allowed_ace(pacl(), access_mask, trustee);
}

}  // namespace wk
