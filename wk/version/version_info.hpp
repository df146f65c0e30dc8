#pragma once
// The program's own version block: its fixed file information, its string
// values in the first UTF-16 translation, and the names derived from them
// that the user sees.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

// A short-lived reader: build one, read, drop it. The block itself is found
// once per process and read in place.
struct version_info {
    // A reader over the program's own block (none when it has no version
    // resource).
    version_info();

    // Reads the fixed information and the translation keys of a block; size 0
    // means no block.
    void load(const void* version_block, std::uint32_t version_block_size);

    // The value in the first translation without its terminating NUL, or empty.
    std::wstring query_string(std::wstring_view name) const;
    std::wstring string_value(std::wstring_view name) const;
    std::wstring product_name() const;
    std::wstring product_version() const;
    std::wstring legal_copyright() const;

    // "ProductName" with the product word of the current product and UI
    // language ("Planix" in every language but French).
    std::wstring localized_product_name() const;

    // The localised product name, the version, and the build-kind suffixes.
    std::wstring display_name() const;

    const void* block = nullptr;
    std::uint32_t size = 0;
    const VS_FIXEDFILEINFO* fixed = nullptr;
    // "llllcccc" in lower-case hexadecimal for each translation whose code
    // page is 1200 (UTF-16), in the block's order.
    std::vector<std::wstring> translations;
};

// Position of the needle's last occurrence in the text, overlaps counting, or
// npos; the same answer as a search from the end.
std::size_t find_last_occurrence(const std::wstring& text, std::wstring_view needle);

}  // namespace wk
