#include "wk/core/application_id.hpp"

namespace wk {

std::wstring& application_id() {
    static std::wstring id;
    return id;
}

}  // namespace wk
