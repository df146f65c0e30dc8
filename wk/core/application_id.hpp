#pragma once
// The name under which this program shares its kernel objects with the other
// programs of its application; filled once by the process start-up.

#include <string>

namespace wk {

// Empty until the application start-up has run; unchanged afterwards.
std::wstring& application_id();

}  // namespace wk
