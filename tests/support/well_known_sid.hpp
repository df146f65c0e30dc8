#pragma once
// The system's own well-known SIDs, for tests that compare with them or build
// tokens and descriptors from them.

#include <windows.h>

#include <cstddef>
#include <vector>

namespace wk_test {

// The SID as CreateWellKnownSid builds it for this machine; empty when the
// system refused.
inline std::vector<std::byte> well_known_sid(WELL_KNOWN_SID_TYPE type) {
    std::vector<std::byte> buffer(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!CreateWellKnownSid(type, nullptr, buffer.data(), &size)) {
        return {};
    }
    buffer.resize(size);
    return buffer;
}

}  // namespace wk_test
