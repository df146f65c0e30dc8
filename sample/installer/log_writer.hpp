#pragma once
// The install log "Uninstall.ulog" as the product's installer writes it: the
// header comments, then one line per item in install order.

#include "sample/installer/layout.hpp"
#include "sample/installer/options.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace sample {

// The whole log as text, CRLF line ends. With `broken_at` below the number
// of items, a line that breaks the grammar stands before that item, so the
// uninstaller reads none of the items from there on.
std::wstring install_log_text(const installation& installed, std::size_t broken_at);

// The text in the encoding: UTF-8 without byte-order mark, or UTF-16 LE with
// one; false when the file could not be written.
bool write_text_file(const std::filesystem::path& path, const std::wstring& text, log_encoding encoding);

}  // namespace sample
