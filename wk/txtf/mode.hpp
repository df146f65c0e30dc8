#pragma once
// The two words that steer the text-file facet: the mode chosen when the facet
// is built, and the conversion state that carries what was learnt about one
// file from call to call inside the stream's std::mbstate_t.

#include <cstdint>
#include <cwchar>
#include <locale>

namespace wk::txtf {

// The standard facet whose narrow encoding is the "ANSI" code page here.
using inner_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

// A 32-bit word of four fields; bits outside them are not used.
enum mode_t : std::uint32_t {
    // bits 0-3
    encoding_automatic = 0x0,
    encoding_utf8 = 0x1,
    encoding_utf16 = 0x2,
    encoding_utf32 = 0x4,
    encoding_ansi = 0x8,
    encoding_mask = 0xF,
    // bits 4-5; the default behaves like "with mark" everywhere
    bom_default = 0x00,
    bom_present = 0x10,
    bom_absent = 0x20,
    bom_mask = 0x30,
    // bits 6-8
    newline_default = 0x000,
    newline_crlf = 0x040,
    newline_lf = 0x080,
    newline_cr = 0x100,
    newline_mask = 0x1C0,
    // bits 10-11
    byte_order_default = 0x000,
    byte_order_little_endian = 0x400,
    byte_order_big_endian = 0x800,
    byte_order_mask = 0xC00,
};

constexpr mode_t operator|(mode_t a, mode_t b) {
    return static_cast<mode_t>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// Field values of the conversion state; they differ from the mode's codes.
enum class detected_t : std::uint32_t { unknown = 0, ansi = 1, utf8 = 2, utf16 = 3, utf32 = 4 };
enum class bom_seen_t : std::uint32_t { undecided = 0, present = 1, absent = 2 };
enum class newline_seen_t : std::uint32_t { none = 0, crlf = 1, lf = 2, cr = 3, mixed = 4 };
enum class byte_order_t : std::uint32_t { unset = 0, little_endian = 1, big_endian = 2 };

// The first 32-bit word of the stream's std::mbstate_t; all zero for a fresh file.
//   bits 0-2 detected, 3-4 bom_seen, 5-7 newline_seen, 8-9 byte_order,
//   10-11 pending_count, 12-29 pending_value, 30 after_cr.
class conv_state_t {
public:
    constexpr conv_state_t() = default;
    constexpr explicit conv_state_t(std::uint32_t word) : word_(word) {}

    static conv_state_t load(const std::mbstate_t& state);
    void store(std::mbstate_t& state) const;

    constexpr std::uint32_t word() const { return word_; }

    constexpr detected_t detected() const { return static_cast<detected_t>(get(0, 3)); }
    constexpr void set_detected(detected_t v) { set(0, 3, static_cast<std::uint32_t>(v)); }

    constexpr bom_seen_t bom_seen() const { return static_cast<bom_seen_t>(get(3, 2)); }
    constexpr void set_bom_seen(bom_seen_t v) { set(3, 2, static_cast<std::uint32_t>(v)); }

    constexpr newline_seen_t newline_seen() const { return static_cast<newline_seen_t>(get(5, 3)); }
    constexpr void set_newline_seen(newline_seen_t v) { set(5, 3, static_cast<std::uint32_t>(v)); }
    // Notes one more line end of kind k: the first kind sticks, a different one makes it mixed.
    constexpr void record_newline(newline_seen_t k) {
        const newline_seen_t seen = newline_seen();
        if (seen == newline_seen_t::none) {
            set_newline_seen(k);
        } else if (seen != k) {
            set_newline_seen(newline_seen_t::mixed);
        }
    }

    constexpr byte_order_t byte_order() const { return static_cast<byte_order_t>(get(8, 2)); }
    constexpr void set_byte_order(byte_order_t v) { set(8, 2, static_cast<std::uint32_t>(v)); }

    constexpr std::uint32_t pending_count() const { return get(10, 2); }
    constexpr std::uint32_t pending_value() const { return get(12, 18); }
    // Holds the 10 low bits of one surrogate half for the next call.
    constexpr void set_pending(std::uint32_t ten_bits) {
        set(10, 2, 1);
        set(12, 18, ten_bits & 0x3FF);
    }
    constexpr void clear_pending() {
        set(10, 2, 0);
        set(12, 18, 0);
    }

    constexpr bool after_cr() const { return get(30, 1) != 0; }
    constexpr void set_after_cr(bool v) { set(30, 1, v ? 1 : 0); }

private:
    constexpr std::uint32_t get(unsigned shift, unsigned bits) const { return (word_ >> shift) & ((1u << bits) - 1); }
    constexpr void set(unsigned shift, unsigned bits, std::uint32_t value) {
        const std::uint32_t mask = ((1u << bits) - 1) << shift;
        word_ = (word_ & ~mask) | ((value << shift) & mask);
    }

    std::uint32_t word_ = 0;
};

// The encoding that the mode fixes, else the one the state detected so far;
// unknown while it is still open.
detected_t chosen_encoding(mode_t mode, conv_state_t state);

// The byte order of UTF-16 and UTF-32: the state's once recorded, else the
// mode's (not recorded), else little-endian, which is then recorded.
byte_order_t resolve_byte_order(mode_t mode, conv_state_t& state);

// Invalid field values become the field's default; bits outside the fields pass.
mode_t normalize_mode(mode_t mode);

// The facet's max_length() and encoding() for a normalised mode.
int max_length_for_mode(mode_t mode, const inner_codecvt& inner);
int encoding_for_mode(mode_t mode, const inner_codecvt& inner);

}  // namespace wk::txtf
