#pragma once
// Whether a path names its place by itself, whether two paths name the same
// file or folder, and the normalised form in which paths that do not exist
// (any more) are compared.

#include <filesystem>

namespace wk {

// True when `p` names its place without the help of a current drive or
// folder: a drive followed by a separator (C:\), a network name (\\server)
// or a device or verbatim prefix (\\?\, \\.\, \??\). False for the
// empty path and for paths that the current folder completes: relative
// (x, .\x), drive-relative (C:x) or rooted on the current drive (\x).
// Read from the text alone.
bool is_fully_qualified(const std::filesystem::path& p);

// True when `a` and `b` name the same file or folder: equal texts, else the
// file system's answer when both can be opened, else equal normalised forms
// compared element by element without regard to case.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b);

// `p` made absolute against the current directory when it is not fully
// qualified (left as it is when that fails), then lexically normalised.
std::filesystem::path normalize_path(const std::filesystem::path& p);

// "." and ".." resolved without touching the file system, with backslashes
// only. Returned unchanged: a path that starts with a single separator, and a
// rooted path whose ".." would climb above its root. Without a root, the
// surplus ".." elements stand in front.
std::filesystem::path lexically_normalize(const std::filesystem::path& p);

// One element each: equal length and equal when case is ignored.
bool path_element_equal(const std::filesystem::path& x, const std::filesystem::path& y);

}  // namespace wk
