#pragma once
// An owning absolute security descriptor. Being absolute, it points at the
// ACL and SIDs set into it, which must outlive every use of it.

#include <windows.h>

#include <cstddef>
#include <memory>

namespace wk {

class security_descriptor {
public:
    // An empty descriptor of revision 1; throws E_OUTOFMEMORY or the HRESULT
    // of a failed initialisation.
    security_descriptor();
    security_descriptor(const security_descriptor&) = delete;
    security_descriptor& operator=(const security_descriptor&) = delete;

    PSECURITY_DESCRIPTOR psd() const { return buffer_.get(); }

    void set_dacl(PACL dacl);
    void set_group(PSID group);
    void set_owner(PSID owner);
    bool is_valid() const;

private:
    std::unique_ptr<std::byte[]> buffer_;
};

}  // namespace wk
