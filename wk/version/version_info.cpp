#include "wk/version/version_info.hpp"

#include "wk/core/resource_bytes.hpp"
#include "wk/l10n/language.hpp"
#include "wk/products/catalogue.hpp"

#include <fmt/xchar.h>

namespace wk {
namespace {

constexpr WORD utf16_code_page = 1200;
constexpr language_index german = 2;

// Found once per process; empty when the program has no version resource.
std::span<const std::byte> own_version_block() {
    static const std::span<const std::byte> block = [] {
        const HMODULE module = GetModuleHandleW(nullptr);
        return resource_bytes(module, FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION));
    }();
    return block;
}

// VerQueryValueW takes the sub-block path as a NUL-terminated string.
bool query_value(const void* block, const std::wstring& path, void*& value, UINT& length) {
    value = nullptr;
    length = 0;
    return VerQueryValueW(block, path.c_str(), &value, &length) != FALSE;
}

void replace_last(std::wstring& text, std::wstring_view from, std::wstring_view to) {
    const std::size_t at = find_last_occurrence(text, from);
    if (at != std::wstring::npos) {
        text.replace(at, from.size(), to);
    }
}

// By the primary language of the UI language's LCID; asks the language state
// only when called.
bool ui_lcid_is_french() {
    return PRIMARYLANGID(LANGIDFROMLCID(language_state::instance().lcid)) == LANG_FRENCH;
}

bool in_family(product_code code, product_code family) {
    return code >= family * 0x100 && code <= family * 0x100 + 0xFF;
}

}  // namespace

version_info::version_info() {
    const std::span<const std::byte> own = own_version_block();
    load(own.data(), static_cast<std::uint32_t>(own.size()));
}

void version_info::load(const void* version_block, std::uint32_t version_block_size) {
    block = version_block;
    size = version_block_size;
    fixed = nullptr;
    translations.clear();
    if (size == 0) {
        return;
    }
    void* value = nullptr;
    UINT length = 0;
    // For a root without fixed information the system still answers, with
    // length 0 and the bytes that follow the root's key: that counts as none.
    if (!query_value(block, L"\\", value, length) || length < sizeof(VS_FIXEDFILEINFO)) {
        return;
    }
    fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (!query_value(block, L"\\VarFileInfo\\Translation", value, length)) {
        return;
    }
    // Pairs of 16-bit words: language, code page.
    const auto* words = static_cast<const WORD*>(value);
    for (UINT pair = 0; pair < length / 4; ++pair) {
        const WORD language = words[2 * pair];
        const WORD code_page = words[2 * pair + 1];
        if (code_page == utf16_code_page) {
            translations.push_back(fmt::format(L"{:04x}{:04x}", language, code_page));
        }
    }
}

std::wstring version_info::query_string(std::wstring_view name) const {
    if (size == 0 || translations.empty()) {
        return {};
    }
    const std::wstring path = L"\\StringFileInfo\\" + translations.front() + L"\\" + std::wstring(name);
    void* value = nullptr;
    UINT length = 0;
    if (!query_value(block, path, value, length) || length == 0) {
        return {};
    }
    // The length counts UTF-16 units, the terminating NUL when the block
    // stores one.
    std::wstring text(static_cast<const wchar_t*>(value), length);
    if (text.back() == L'\0') {
        text.pop_back();
    }
    return text;
}

std::wstring version_info::string_value(std::wstring_view name) const {
    return query_string(name);
}

std::wstring version_info::product_name() const {
    return query_string(L"ProductName");
}

std::wstring version_info::product_version() const {
    return query_string(L"ProductVersion");
}

std::wstring version_info::legal_copyright() const {
    return query_string(L"LegalCopyright");
}

std::wstring version_info::localized_product_name() const {
    std::wstring name = product_name();
    const product_code code = current_product_code;
    if (in_family(code, 2)) {
        static const bool brenvak_build = string_value(L"SpecialBuild") == L"Brenvak";
        const language_index language = language_state::instance().language;
        if (brenvak_build && language == german) {
            replace_last(name, L"Planora", L"Brenvak");
        } else if (language != french) {
            replace_last(name, L"Planora", L"Planix");
        }
    } else if (in_family(code, 1)) {
        static const bool morvane_build = string_value(L"SpecialBuild") == L"Morvane";
        if (morvane_build && language_state::instance().language == german) {
            replace_last(name, L"Gavrel", L"Morvane");
        }
    }
    return name;
}

std::wstring version_info::display_name() const {
    std::wstring name = localized_product_name();
    const std::wstring version = product_version();
    if (!version.empty()) {
        name += L' ';
        name += version;
    }
    const DWORD flags = fixed != nullptr ? fixed->dwFileFlags & fixed->dwFileFlagsMask : 0;
    if ((flags & VS_FF_PRERELEASE) != 0 && !ui_lcid_is_french()) {
        replace_last(name, L"b\u00eata", L"beta");
    }
    if ((flags & VS_FF_PRIVATEBUILD) != 0) {
        name += L" \u2013 Private";
    }
    if ((flags & VS_FF_DEBUG) != 0) {
        name += L" \u2013 Debug";
    }
    return name;
}

std::size_t find_last_occurrence(const std::wstring& text, std::wstring_view needle) {
    return text.rfind(needle);
}

}  // namespace wk
