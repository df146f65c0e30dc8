#pragma once
// The running program's own file.

#include <filesystem>

namespace wk {

// The full path of the program's file, read anew on each call. Throws nothing
// but allocation failures.
std::filesystem::path program_path();

}  // namespace wk
