#pragma once
// The program's own resources as the system finds them: the bytes of one
// resource in one language, and which names and languages a type carries.

#include "wk/core/resource_bytes.hpp"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace resources_test {

// The language of the resources that hold no text: LANG_NEUTRAL with
// SUBLANG_DEFAULT.
inline constexpr LANGID neutral_default = 0x0400;

// The bytes of the resource in exactly that language; empty when the program
// has none.
inline std::span<const std::byte> own_resource(const wchar_t* type, const wchar_t* name, LANGID language) {
    const HMODULE module = GetModuleHandleW(nullptr);
    return wk::resource_bytes(module, FindResourceExW(module, type, name, language));
}

inline std::span<const std::byte> own_resource(const wchar_t* type, int id, LANGID language) {
    return own_resource(type, MAKEINTRESOURCEW(id), language);
}

namespace details {

inline BOOL CALLBACK add_language(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) {
    reinterpret_cast<std::vector<LANGID>*>(context)->push_back(language);
    return TRUE;
}

inline BOOL CALLBACK add_id(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context) {
    // Every resource of this program is named by a number.
    reinterpret_cast<std::vector<int>*>(context)->push_back(
        IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1);
    return TRUE;
}

}  // namespace details

// The languages in which the program carries the resource, in ascending order.
inline std::vector<LANGID> resource_languages(const wchar_t* type, int id) {
    std::vector<LANGID> languages;
    EnumResourceLanguagesW(GetModuleHandleW(nullptr), type, MAKEINTRESOURCEW(id), details::add_language,
                           reinterpret_cast<LONG_PTR>(&languages));
    std::sort(languages.begin(), languages.end());
    return languages;
}

// The ids of the program's resources of the type, in ascending order; -1 for
// a resource named by a string.
inline std::vector<int> resource_ids(const wchar_t* type) {
    std::vector<int> ids;
    EnumResourceNamesW(GetModuleHandleW(nullptr), type, details::add_id, reinterpret_cast<LONG_PTR>(&ids));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads little-endian fields one after the other from a resource's bytes.
// Reading past the end gives zeros and marks the reader as overrun.
class byte_reader {
public:
    explicit byte_reader(std::span<const std::byte> bytes, std::size_t offset = 0) : bytes_(bytes), at_(offset) {}

    std::uint8_t byte() {
        if (at_ >= bytes_.size()) {
            overrun_ = true;
            return 0;
        }
        return std::to_integer<std::uint8_t>(bytes_[at_++]);
    }
    std::uint16_t word() {
        const unsigned low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    std::uint32_t dword() {
        const std::uint32_t low = word();
        return low | static_cast<std::uint32_t>(word()) << 16;
    }

    // UTF-16 units up to and without the terminating NUL.
    std::wstring text() {
        std::wstring text;
        for (wchar_t unit = static_cast<wchar_t>(word()); unit != 0 && !overrun_; unit = static_cast<wchar_t>(word())) {
            text += unit;
        }
        return text;
    }

    std::wstring text(std::size_t units) {
        std::wstring text;
        for (std::size_t i = 0; i < units; ++i) {
            text += static_cast<wchar_t>(word());
        }
        return text;
    }

    void skip(std::size_t count) {
        at_ += count;
        overrun_ = overrun_ || at_ > bytes_.size();
    }
    // Moves to the next multiple of `boundary` bytes from the start.
    void align(std::size_t boundary) { skip((boundary - at_ % boundary) % boundary); }

    std::size_t offset() const { return at_; }
    bool at_end() const { return at_ >= bytes_.size(); }
    bool overrun() const { return overrun_; }

private:
    std::span<const std::byte> bytes_;
    std::size_t at_;
    bool overrun_ = false;
};

}  // namespace resources_test
