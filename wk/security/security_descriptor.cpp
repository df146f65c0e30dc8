#include "wk/security/security_descriptor.hpp"

#include "wk/security/advapi32.hpp"

#include <new>

namespace wk {

security_descriptor::security_descriptor() : buffer_(new (std::nothrow) std::byte[SECURITY_DESCRIPTOR_MIN_LENGTH]()) {
    if (!buffer_) {
        throw HRESULT{E_OUTOFMEMORY};
    }
    advapi32::initialize_security_descriptor(psd());
}

void security_descriptor::set_dacl(PACL dacl) {
    advapi32::set_security_descriptor_dacl(psd(), dacl);
}

void security_descriptor::set_group(PSID group) {
    advapi32::set_security_descriptor_group(psd(), group);
}

void security_descriptor::set_owner(PSID owner) {
    advapi32::set_security_descriptor_owner(psd(), owner);
}

bool security_descriptor::is_valid() const {
    return advapi32::is_valid_security_descriptor(psd());
}

}  // namespace wk
