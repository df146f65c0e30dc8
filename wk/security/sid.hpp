#pragma once
// An owning SID of one of the well-known groups the library grants access to
// or tests membership of.

#include <windows.h>

namespace wk {

enum class sid_kind {
    everyone = 0,        // S-1-1-0
    administrators = 1,  // S-1-5-32-544
};

class sid {
public:
    // Throws the HRESULT of the failed allocation, or E_INVALIDARG for a
    // value outside sid_kind.
    explicit sid(sid_kind kind);
    sid(const sid&) = delete;
    sid& operator=(const sid&) = delete;
    ~sid();

    PSID psid() const { return psid_; }

private:
    PSID psid_ = nullptr;
};

}  // namespace wk
