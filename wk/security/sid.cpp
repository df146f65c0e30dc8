#include "wk/security/sid.hpp"

#include "wk/security/advapi32.hpp"

namespace wk {

sid::sid(sid_kind kind) {
    switch (kind) {
    case sid_kind::everyone: {
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        advapi32::allocate_and_initialize_sid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &psid_);
        return;
    }
    case sid_kind::administrators: {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        advapi32::allocate_and_initialize_sid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                              0, 0, &psid_);
        return;
    }
    }
    throw HRESULT{E_INVALIDARG};
}

sid::~sid() {
    if (psid_ != nullptr) {
        advapi32::free_sid(psid_);
    }
}

}  // namespace wk
