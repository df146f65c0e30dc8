#pragma once
// Names with random hexadecimal digits in place of the placeholders of a
// pattern, and free paths of such names in the temporary folder.

#include <filesystem>
#include <string>

namespace wk {

// `pattern` with every '%' replaced by a random lower-case hexadecimal digit,
// drawn left to right.
std::wstring make_unique_name(std::wstring pattern);

// A path in the temporary folder whose name comes from `pattern` and that did
// not exist when it was tested. Nothing is created: the caller creates the
// file. After sixteen times as many draws as the pattern has names, it gives
// up with a std::filesystem::filesystem_error (ERROR_FILE_EXISTS); the
// temporary folder's own errors propagate as they are.
std::filesystem::path make_unique_temp_path(std::wstring pattern);

}  // namespace wk
