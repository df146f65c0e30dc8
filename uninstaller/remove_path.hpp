#pragma once
// Removing one entry of the file system as an uninstaller must: the entry
// itself and never more.

#include <string>

// Removes a file, also a read-only one, or an empty folder; a symbolic link
// or junction is removed itself, never what it points to. A folder that holds
// anything stays, and a path that does not exist is no error. True when the
// entry existed and is gone. Throws nothing. The path is taken as text, as
// the install log holds it: no path object is built for a removal.
bool remove_path(const std::wstring& path) noexcept;
