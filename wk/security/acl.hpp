#pragma once
// An owning ACL with exactly one access-allowed entry.

#include "wk/security/sid.hpp"

#include <windows.h>

#include <cstddef>
#include <memory>

namespace wk {

class acl {
public:
    // One entry that allows the access mask 3 to the SID.
    explicit acl(const sid& trustee);
    // One entry that allows the mask to a SID of the kind; the SID is
    // released before the constructor returns.
    acl(sid_kind kind, DWORD access_mask);
    acl(const acl&) = delete;
    acl& operator=(const acl&) = delete;

    PACL pacl() const { return reinterpret_cast<PACL>(buffer_.get()); }

private:
    acl(PSID trustee, DWORD access_mask);

    // The ACL header, one ACCESS_ALLOWED_ACE without its SID, then the SID.
    std::unique_ptr<std::byte[]> buffer_;
};

}  // namespace wk
