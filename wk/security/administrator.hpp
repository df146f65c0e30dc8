#pragma once
// Whether the caller runs with the built-in Administrators group enabled.

namespace wk {

// Asks CheckTokenMembership for the thread's effective token; when that path
// fails, is_administrator_by_access_check decides. Throws nothing: every
// failure answers false.
bool is_administrator() noexcept;

// The fallback: impersonates the process and runs AccessCheck against a
// descriptor that only Administrators may use. Throws nothing.
bool is_administrator_by_access_check() noexcept;

}  // namespace wk
