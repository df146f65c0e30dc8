/*
 * Keeps the per-stream conversion state in a 32-bit word copied into and out of the caller's
 * std::mbstate_t. From a mode word and that state it derives the encoding and byte order to use, a
 * cleaned-up mode, and the values for the facet's max_length and encoding queries. chosen_encoding
 * and resolve_byte_order give the mode's fixed choice, or fall back on what the state recorded.
 */
#include "wk/txtf/mode.hpp"

#include <algorithm>
#include <cstring>

namespace wk::txtf {

// load and store copy the word into the first bytes of mbstate_t, so mbstate_t must be at least
// that big.
static_assert(sizeof(std::mbstate_t) >= sizeof(std::uint32_t));

// memcpy avoids reading mbstate_t through a pointer of another type.
conv_state_t conv_state_t::load(const std::mbstate_t& state) {
    std::uint32_t word;
    std::memcpy(&word, &state, sizeof word);
    return conv_state_t(word);
}

void conv_state_t::store(std::mbstate_t& state) const {
    std::memcpy(&state, &word_, sizeof word_);
}

namespace {

std::uint32_t field(mode_t mode, mode_t mask) {
    return mode & mask;
}

bool mark_possible(mode_t mode) {
    return field(mode, bom_mask) != bom_absent;
}

bool crlf_line_ends(mode_t mode) {
    const std::uint32_t newline = field(mode, newline_mask);
    // newline_default counts as CRLF.
    return newline == newline_default || newline == newline_crlf;
}

}  // namespace

detected_t chosen_encoding(mode_t mode, conv_state_t state) {
    switch (field(mode, encoding_mask)) {
    case encoding_utf8:
        return detected_t::utf8;
    case encoding_utf16:
        return detected_t::utf16;
    case encoding_utf32:
        return detected_t::utf32;
    case encoding_ansi:
        return detected_t::ansi;
    default:
        // An automatic mode uses what reading detected, which may still be unknown.
        return state.detected();
    }
}

byte_order_t resolve_byte_order(mode_t mode, conv_state_t& state) {
    // A byte order taken from a mark wins over the mode.
    if (state.byte_order() != byte_order_t::unset) {
        return state.byte_order();
    }
    switch (field(mode, byte_order_mask)) {
    case byte_order_little_endian:
        return byte_order_t::little_endian;
    case byte_order_big_endian:
        return byte_order_t::big_endian;
    default:
        // The default is recorded in state, so later calls return it from the first check.
        state.set_byte_order(byte_order_t::little_endian);
        return byte_order_t::little_endian;
    }
}

mode_t normalize_mode(mode_t mode) {
    std::uint32_t encoding = field(mode, encoding_mask);
    std::uint32_t bom = field(mode, bom_mask);
    std::uint32_t newline = field(mode, newline_mask);
    std::uint32_t byte_order = field(mode, byte_order_mask);

    if (encoding == encoding_ansi) {
        bom = bom_absent;  // an ANSI file never carries a mark
    } else if (encoding != encoding_utf8 && encoding != encoding_utf16 && encoding != encoding_utf32) {
        // Unrecognised encoding values fall back to automatic.
        encoding = encoding_automatic;
    }
    // A bom field with all its bits set becomes bom_default; other values are kept as they are.
    if (bom == bom_mask) {
        bom = bom_default;
    }
    if (newline != newline_crlf && newline != newline_lf && newline != newline_cr) {
        newline = newline_default;
    }
    if (byte_order == byte_order_mask) {
        byte_order = byte_order_default;
    }

    const std::uint32_t fields = encoding_mask | bom_mask | newline_mask | byte_order_mask;
    // Bits outside the four fields pass through unchanged.
    return static_cast<mode_t>((mode & ~fields) | encoding | bom | newline | byte_order);
}

int max_length_for_mode(mode_t mode, const inner_codecvt& inner) {
    const bool mark = mark_possible(mode);
    const bool crlf = crlf_line_ends(mode);
    switch (field(mode, encoding_mask)) {
    case encoding_utf8:
        // The most bytes one character can take: 6 for a lenient UTF-8 sequence or a CESU-8 pair,
        // plus 3 for a mark.
        return mark ? 9 : 6;
    case encoding_utf16:
        return mark ? 6 : 4;
    case encoding_utf32:
        // In UTF-32 a CRLF is 8 bytes that fold into one LF, more than any single character takes.
        if (crlf) {
            return mark ? 12 : 8;
        }
        return mark ? 8 : 4;
    case encoding_ansi:
        // A CRLF takes two narrow characters.
        return inner.max_length() * (crlf ? 2 : 1);
    default: {
        const int ansi = 2 * inner.max_length();
        if (crlf) {
            return std::max(mark ? 12 : 8, ansi);
        }
        return std::max(mark ? 9 : 6, ansi);
    }
    }
}

// Follows the do_encoding convention: -1 when the bytes per character depend on state, 0 when they
// vary, else the fixed count.
int encoding_for_mode(mode_t mode, const inner_codecvt& inner) {
    if (mark_possible(mode)) {
        // A mark makes the first character longer than the rest.
        return -1;
    }
    switch (field(mode, newline_mask)) {
    case newline_default:
        return -1;
    // CRLF folds two characters into one, so the count varies.
    case newline_crlf:
        return 0;
    default:
        switch (field(mode, encoding_mask)) {
        case encoding_utf32:
            return 4;
        case encoding_ansi:
            return inner.encoding();
        default:
            return 0;
        }
    }
}

}  // namespace wk::txtf
