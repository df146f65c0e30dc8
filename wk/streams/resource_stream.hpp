#pragma once
// The program's resources as read-only streams over their own bytes.

#include "wk/streams/memstream.hpp"

namespace wk {

// The resource of `type` and `name` (integer identifiers or strings, as
// FindResourceW takes them), looked up in the UI language's resource module
// and then in the program file. A resource that is missing, cannot be loaded
// or is empty gives an empty stream. The bytes stay the module's: they are
// valid while it stays loaded.
imemstream open_resource_stream(const wchar_t* type, const wchar_t* name) noexcept;

}  // namespace wk
