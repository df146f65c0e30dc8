// Answers both administrator checks in its exit code, for a test that starts
// it with a token of its choice: bit 0 the membership test, bit 1 the
// access-check fallback.
#include "wk/security/administrator.hpp"

int main() {
    return (wk::is_administrator() ? 1 : 0) | (wk::is_administrator_by_access_check() ? 2 : 0);
}
