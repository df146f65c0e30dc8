/*
 * Finds string-table entries. An id selects block id / 16 + 1 and position id % 16 within it, and
 * each entry is a count unit followed by that many UTF-16 units with no terminator.
 * find_string_entry ranks the block's languages through the enumeration callback, tries them in
 * that order, then lets the system choose. find_string_resource tries the resource module, then
 * the program's own. resource_text::get turns an integer id into text held in its cache.
 */
#include "wk/l10n/string_table.hpp"

#include "wk/core/resource_bytes.hpp"

namespace {

// A string block: 16 entries, each a count unit and that many UTF-16 units.
struct string_block {
    const WCHAR* units = nullptr;
    std::size_t size = 0;  // in units
};

constexpr unsigned entries_per_block = 16;

WORD block_of(std::uint32_t id) {
    // For example, id 35 gives block 3 and position 3.
    return static_cast<WORD>(id / entries_per_block + 1);
}
unsigned position_of(std::uint32_t id) {
    return id % entries_per_block;
}

// The block's units; an empty block when it cannot be loaded.
string_block load_block(HMODULE module, HRSRC resource) {
    const std::span<const std::byte> bytes = wk::resource_bytes(module, resource);
    // The division drops an odd trailing byte; a block that failed to load has size 0 and locates
    // nothing.
    return {reinterpret_cast<const WCHAR*>(bytes.data()), bytes.size() / sizeof(WCHAR)};
}

// The offset of the count unit of the entry at the position, when that entry
// and all of its units lie inside the block.
bool locate_entry(const string_block& block, unsigned position, std::size_t& offset) {
    offset = 0;
    for (unsigned skipped = 0; skipped < position && offset < block.size; ++skipped) {
        // For units 2,a,b,1,c and position 1, the walk jumps from 0 to 3. There, count 1 leaves
        // exactly 1 unit after it within the size of 5, so the entry is located.
        offset += 1 + std::size_t{block.units[offset]};
    }
    // Checking offset < size first keeps the subtraction from wrapping.
    return offset < block.size && block.size - offset - 1 >= block.units[offset];
}

bool is_untranslated_marker(const WCHAR* entry) {
    // entry[1] is read only after entry[0] is found to be 1, and locate_entry has placed that unit
    // inside the block.
    return entry[0] == 1 && entry[1] == L'#';
}

wk::string_entry entry_at(const WCHAR* count_unit) {
    return {count_unit + 1, static_cast<std::int32_t>(*count_unit)};
}

// The entry in whatever language the system picks for the block.
bool find_in_module(HMODULE module, std::uint32_t id, wk::string_entry& entry) {
    const string_block block = load_block(module, FindResourceW(module, MAKEINTRESOURCEW(block_of(id)), RT_STRING));
    std::size_t offset = 0;
    if (!locate_entry(block, position_of(id), offset)) {
        return false;
    }
    entry = entry_at(block.units + offset);
    return true;
}

}  // namespace

BOOL CALLBACK collect_string_languages(HMODULE, LPCWSTR, LPCWSTR, WORD langid, LONG_PTR context) {
    auto& candidates = *reinterpret_cast<string_language_slots*>(context);
    const WORD primary = PRIMARYLANGID(candidates.wanted);
    // The slot index is the rank: the exact language, then the primary language with default and
    // with neutral sublanguage, then the neutral language. When two tests are equal, only the
    // first slot is filled. Returning TRUE keeps the enumeration going over every language of the
    // block.
    const LANGID tests[] = {candidates.wanted, MAKELANGID(primary, SUBLANG_DEFAULT),
                            MAKELANGID(primary, SUBLANG_NEUTRAL), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)};
    for (std::size_t slot = 0; slot < std::size(tests); ++slot) {
        if (langid == tests[slot]) {
            candidates.slots[slot] = langid;
            break;
        }
    }
    return TRUE;
}

bool find_string_entry_in_language(HMODULE module, WORD block, unsigned position, LANGID langid, const WCHAR** entry) {
    const string_block units = load_block(module, FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(block), langid));
    std::size_t offset = 0;
    // A count of 0 marks an empty slot in the block, so it counts as not found and the caller
    // tries the next language.
    if (!locate_entry(units, position, offset) || units.units[offset] == 0) {
        return false;
    }
    *entry = units.units + offset;
    return true;
}

wk::string_entry find_string_entry(wk::language_index language, std::uint32_t id) {
    const WORD block = block_of(id);
    const unsigned position = position_of(id);
    const HMODULE module = wk::resource_module();
    string_language_slots candidates;
    candidates.wanted = wk::language_to_langid(language);
    EnumResourceLanguagesW(module, RT_STRING, MAKEINTRESOURCEW(block), collect_string_languages,
                           reinterpret_cast<LONG_PTR>(&candidates));

    const WCHAR* entry = nullptr;
    bool found = false;
    for (const LANGID langid : candidates.slots) {
        if (langid != 0 && find_string_entry_in_language(module, block, position, langid, &entry)) {
            found = true;
            break;
        }
    }
    // Language 0 leaves the choice of the block's language to the system.
    if (!found) {
        found =
            find_string_entry_in_language(module, block, position, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), &entry);
    }
    if (!found || is_untranslated_marker(entry)) {
        return {};
    }
    return entry_at(entry);
}

namespace wk {

string_entry find_string_resource(std::uint32_t id) {
    string_entry entry;
    const HMODULE own = GetModuleHandleW(nullptr);
    const HMODULE module = resource_module();
    if (find_in_module(module, id, entry)) {
        return entry;
    }
    if (module != own && find_in_module(own, id, entry)) {
        return entry;
    }
    return {};
}

const wchar_t* resource_text::get() {
    if (!source) {
        return L"";
    }
    if (!IS_INTRESOURCE(source)) {
        return source;
    }
    // Only the low word serves as the id. The text is copied because resource strings have no
    // terminator, and the returned pointer points into the cache, so a later call may replace it.
    const string_entry entry = find_string_resource(LOWORD(reinterpret_cast<ULONG_PTR>(source)));
    cache.assign(entry.text ? entry.text : L"", static_cast<std::size_t>(entry.length));
    return cache.c_str();
}

}  // namespace wk
