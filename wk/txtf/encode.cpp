/*
 * Turns code points into a file's bytes. get_utf16 rebuilds code points from the wide text and
 * carries a high surrogate across calls in state. encode_char then fixes the encoding, using ANSI
 * when none was detected, and adds a byte-order mark before the first character of a Unicode file.
 * It also expands LF to the file's line end and passes the resulting run of up to three code
 * points to one of the encode_ functions. Each encoder measures the whole run before writing, so a
 * run that does not fit writes no bytes and gives -1.
 */
#include "wk/txtf/encode.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace wk::txtf {

namespace {

// Scratch room for inner's output of one run; when the output range is smaller, that range bounds
// the scratch instead.
constexpr std::ptrdiff_t ansi_buffer_size = 32;

int utf8_length(char32_t c) {
    if (c <= 0x7F) {
        return 1;
    }
    if (c <= 0x7FF) {
        return 2;
    }
    return c <= 0xFFFF ? 3 : 4;
}

int utf16_units(char32_t c) {
    return c <= 0xFFFF ? 1 : 2;
}

// The UTF-16 units of c; gives how many were stored.
int to_utf16(char32_t c, char16_t* units) {
    if (c <= 0xFFFF) {
        units[0] = static_cast<char16_t>(c);
        return 1;
    }
    const char32_t offset = c - 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return 2;
}

char* write_unit(char* to, char32_t value, int size, bool big_endian) {
    for (int i = 0; i < size; ++i) {
        // Example: 0xFEFF with size 2 is written FE FF big endian and FF FE little endian.
        const int shift = 8 * (big_endian ? size - 1 - i : i);
        *to++ = static_cast<char>((value >> shift) & 0xFF);
    }
    return to;
}

// The form of the line end that replaces an LF: the one the file showed,
// else the mode's.
newline_seen_t line_end_kind(mode_t mode, conv_state_t state) {
    switch (state.newline_seen()) {
    case newline_seen_t::none:
        break;
    case newline_seen_t::mixed:
        // A file that mixed line ends gets CRLF.
        return newline_seen_t::crlf;
    default:
        return state.newline_seen();
    }
    // Nothing was read, so the mode decides, and newline_default and newline_crlf both give CRLF.
    switch (mode & newline_mask) {
    case newline_lf:
        return newline_seen_t::lf;
    case newline_cr:
        return newline_seen_t::cr;
    default:
        return newline_seen_t::crlf;
    }
}

}  // namespace

decoded_t get_utf16(conv_state_t& state, const wchar_t* from, const wchar_t* from_end) {
    // The high surrogate was consumed by the previous call, and only its low ten bits were kept,
    // so 0xD800 | bits rebuilds it.
    if (state.pending_count() != 0) {
        const std::uint32_t bits = state.pending_value();
        state.clear_pending();
        if (from == from_end) {
            // With no input yet, the high half is kept for the next call.
            state.set_pending(bits);
            return {0, no_character};
        }
        const char32_t low = static_cast<char16_t>(*from);
        if (is_low_surrogate(low)) {
            // Only the low unit is consumed here, because its high half was counted in the earlier
            // call.
            return {1, join_surrogates(0xD800 | bits, low)};
        }
        return {0, replacement_character};  // the unit is read by itself next
    }
    const char32_t unit = static_cast<char16_t>(*from);
    if (is_high_surrogate(unit)) {
        // A high surrogate that ends the input is consumed and kept, so a pair split across two
        // buffers is still joined.
        if (from + 1 == from_end) {
            state.set_pending(unit & 0x3FF);
            return {1, no_character};
        }
        const char32_t low = static_cast<char16_t>(from[1]);
        if (is_low_surrogate(low)) {
            return {2, join_surrogates(unit, low)};
        }
        // The unit after the high surrogate is not consumed, so it is read by itself next.
        return {1, replacement_character};
    }
    return {1, is_low_surrogate(unit) ? replacement_character : unit};
}

int encode_char(mode_t mode, const inner_codecvt& inner, conv_state_t& state, char32_t code_point, char* to,
                char* to_end, char replacement_char) {
    detected_t encoding = chosen_encoding(mode, state);
    if (encoding == detected_t::unknown) {
        encoding = detected_t::ansi;  // text whose encoding was never fixed goes out as ANSI
        state.set_detected(encoding);
    }
    if (is_forbidden(code_point)) {
        code_point = replacement_character;
    }
    state.set_after_cr(false);
    if (code_point == U'\r') {
        return 0;  // the LF that follows becomes the file's line end
    }

    // Room for up to three code points: a mark, a CR and an LF.
    std::array<char32_t, 3> run{};
    std::size_t size = 0;
    // A mark goes only before the first character of a Unicode file, and only while the mark is
    // still undecided; a mode with bom_absent settles it as absent.
    if (encoding != detected_t::ansi && state.bom_seen() == bom_seen_t::undecided) {
        if ((mode & bom_mask) == bom_absent) {
            state.set_bom_seen(bom_seen_t::absent);
        } else {
            state.set_bom_seen(bom_seen_t::present);
            run[size++] = byte_order_mark;
        }
    }
    if (code_point == U'\n') {
        // Example: an LF in a file whose reading recorded CRLF gives CR and LF, while with no line
        // ends recorded and mode newline_lf it gives LF alone.
        const newline_seen_t kind = line_end_kind(mode, state);
        state.record_newline(kind);
        if (kind != newline_seen_t::lf) {
            run[size++] = U'\r';
        }
        if (kind != newline_seen_t::cr) {
            run[size++] = U'\n';
        }
    } else {
        run[size++] = code_point;
    }

    // Example: an LF as the first character of a UTF-16 file with CRLF line ends gives FEFF, CR
    // and LF, six bytes in all.
    const std::span<const char32_t> chars(run.data(), size);
    switch (encoding) {
    case detected_t::utf8:
        return encode_utf8(chars, to, to_end);
    case detected_t::utf16:
        return encode_utf16(chars, resolve_byte_order(mode, state) == byte_order_t::big_endian, to, to_end);
    case detected_t::utf32:
        return encode_utf32(chars, resolve_byte_order(mode, state) == byte_order_t::big_endian, to, to_end);
    default:
        return encode_ansi(inner, chars, to, to_end, replacement_char);
    }
}

int encode_utf8(std::span<const char32_t> run, char* to, char* to_end) {
    std::ptrdiff_t total = 0;
    for (char32_t c : run) {
        total += utf8_length(c);
    }
    // Nothing is written unless the whole run fits.
    if (total > to_end - to) {
        return -1;
    }
    for (char32_t c : run) {
        const int length = utf8_length(c);
        if (length == 1) {
            *to++ = static_cast<char>(c);
            continue;
        }
        // Example: U+20AC has length 3, so its lead is E0 | 0x2 = E2, followed by 0x80 | 0x02 = 82
        // and 0x80 | 0x2C = AC.
        static constexpr unsigned char lead_marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
        *to++ = static_cast<char>(lead_marks[length] | (c >> (6 * (length - 1))));
        for (int i = length - 2; i >= 0; --i) {
            *to++ = static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
        }
    }
    return static_cast<int>(total);
}

int encode_utf16(std::span<const char32_t> run, bool big_endian, char* to, char* to_end) {
    std::ptrdiff_t total = 0;
    for (char32_t c : run) {
        // Two bytes per UTF-16 unit, so a code point above U+FFFF takes four.
        total += 2 * utf16_units(c);
    }
    if (total > to_end - to) {
        return -1;
    }
    for (char32_t c : run) {
        char16_t units[2];
        const int count = to_utf16(c, units);
        for (int i = 0; i < count; ++i) {
            to = write_unit(to, units[i], 2, big_endian);
        }
    }
    return static_cast<int>(total);
}

int encode_utf32(std::span<const char32_t> run, bool big_endian, char* to, char* to_end) {
    const std::ptrdiff_t total = 4 * static_cast<std::ptrdiff_t>(run.size());
    if (total > to_end - to) {
        return -1;
    }
    for (char32_t c : run) {
        to = write_unit(to, c, 4, big_endian);
    }
    return static_cast<int>(total);
}

int encode_ansi(const inner_codecvt& inner, std::span<const char32_t> run, char* to, char* to_end,
                char replacement_char) {
    // Three code points of at most two units each fill at most six units.
    std::array<wchar_t, 6> units{};
    std::size_t count = 0;
    for (char32_t c : run) {
        char16_t pair[2];
        const int n = to_utf16(c, pair);
        for (int i = 0; i < n; ++i) {
            units[count++] = static_cast<wchar_t>(pair[i]);
        }
    }
    const wchar_t* const units_end = units.data() + count;

    const std::ptrdiff_t room = to_end - to;
    char buffer[ansi_buffer_size];
    // inner writes into a scratch buffer no larger than the output range, so a failed conversion
    // leaves [to, to_end) untouched.
    char* const buffer_end = buffer + std::min(ansi_buffer_size, room);
    std::mbstate_t state{};
    const wchar_t* next = units.data();
    char* out = buffer;
    std::codecvt_base::result result;
    bool consumed_some;
    // Repeats while inner makes progress, until every unit is converted or it reports something
    // other than ok or partial.
    do {
        const wchar_t* from_next = next;
        char* to_next = out;
        result = inner.out(state, next, units_end, from_next, out, buffer_end, to_next);
        consumed_some = from_next != next;
        next = from_next;
        out = to_next;
    } while (next != units_end && consumed_some &&
             (result == std::codecvt_base::ok || result == std::codecvt_base::partial));

    // Only a complete, successful conversion is copied out.
    if (result == std::codecvt_base::ok && next == units_end) {
        std::memcpy(to, buffer, out - buffer);
        return static_cast<int>(out - buffer);
    }
    // partial with no unit taken and a buffer cut short by the output range means the run needs
    // more room than is left.
    if (result == std::codecvt_base::partial && !consumed_some && room < ansi_buffer_size) {
        return -1;  // no room yet; the caller comes back with more
    }
    // The ANSI code page cannot take the character.
    if (replacement_char == 0) {
        // The whole run is dropped, not only the unit that failed.
        return 0;
    }
    // Otherwise the whole run becomes the single replacement_char byte.
    if (room < 1) {
        return -1;
    }
    *to = replacement_char;
    return 1;
}

}  // namespace wk::txtf
