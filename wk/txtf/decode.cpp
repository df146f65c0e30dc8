/*
 * Turns a file's bytes into code points, one character at a time. decode_char asks
 * decode_code_point for the next character, which takes a byte-order mark, settles the encoding
 * from the mode or from the content, and hands the bytes to the UTF-8, UTF-16, UTF-32 or ANSI
 * decoder; fold_line_end then maps CR and CRLF to LF. Each step writes what it learns into the
 * conv_state_t the caller passes: the mark, the encoding, the byte order, the line ends met and a
 * CR still awaiting its LF. Calls must therefore follow the order of the bytes. A result that
 * consumes nothing asks for more input, and no_character with bytes consumed means those bytes
 * stand for no character.
 */
#include "wk/txtf/decode.hpp"

#include <initializer_list>

namespace wk::txtf {

namespace {

// Consumed 0 tells the caller that the bytes at hand end inside a character and more are needed;
// the code point is then meaningless.
constexpr decoded_t needs_more{0, 0};

// Reads the byte as unsigned, so the comparisons with 0x80 and above hold whether char is signed
// or not.
unsigned char byte_at(const char* p) {
    return static_cast<unsigned char>(*p);
}

// Continuation bytes have the form 10xxxxxx.
bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The value of a 3-byte sequence at p (at least 3 bytes), or no_character.
char32_t three_byte_value(const char* p) {
    const unsigned char lead = byte_at(p);
    if ((lead & 0xF0) != 0xE0 || !is_continuation(byte_at(p + 1)) || !is_continuation(byte_at(p + 2))) {
        return no_character;
    }
    // Example: ED B0 80 gives 0xD000 | 0xC00 | 0x00 = 0xDC00, a low surrogate, which is what the
    // CESU-8 check in decode_utf8 looks for.
    return (char32_t{lead} & 0x0F) << 12 | (char32_t{byte_at(p + 1)} & 0x3F) << 6 | (char32_t{byte_at(p + 2)} & 0x3F);
}

// Strict UTF-8 refuses overlong forms, surrogates and values above U+10FFFF.
bool strict_sequence_allowed(unsigned char lead, unsigned char second, int length) {
    // The 2-byte case needs no check because strict reading already refused C0 and C1 leads. E0
    // with a second byte below A0 is an overlong 3-byte form, and ED with A0 or more encodes
    // D800-DFFF. F0 below 90 is an overlong 4-byte form, and F4 with 90 or more, or any lead above
    // F4, goes past U+10FFFF. 5- and 6-byte forms are always refused.
    switch (length) {
    case 2:
        return true;
    case 3:
        return !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
    case 4:
        return lead <= 0xF4 && !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
    default:
        return false;
    }
}

// What up to two UTF-16 units from the ANSI decoder stand for.
char32_t ansi_units_value(const wchar_t* units, std::ptrdiff_t count) {
    // count is the number of units the ANSI decoder wrote into its two-unit buffer; 0 means the
    // bytes made no character.
    if (count == 0) {
        return no_character;
    }
    const char32_t first = static_cast<char16_t>(units[0]);
    if (count == 2) {
        const char32_t second = static_cast<char16_t>(units[1]);
        if (is_high_surrogate(first) && is_low_surrogate(second)) {
            return join_surrogates(first, second);
        }
    }
    // A surrogate that is not half of a valid pair cannot stand alone and becomes U+FFFD.
    return is_surrogate(first) ? replacement_character : first;
}

// The caller must already have checked that from holds at least as many bytes as the list.
bool matches(const char* from, std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) {
        if (byte_at(from++) != b) {
            return false;
        }
    }
    return true;
}

void record_mark(conv_state_t& state, detected_t encoding, byte_order_t order) {
    state.set_bom_seen(bom_seen_t::present);
    state.set_detected(encoding);
    state.set_byte_order(order);
}

// Length of the byte-order mark at from, recorded in state; 0 when more bytes
// are needed to decide, -1 when there is none.
std::ptrdiff_t take_byte_order_mark(conv_state_t& state, const char* from, const char* from_end) {
    // Each case returns 0 until it has as many bytes as its longest mark needs, so a mark split
    // across two reads is still found.
    const std::ptrdiff_t available = from_end - from;
    switch (byte_at(from)) {
    case 0x00:
        if (available < 4) {
            return 0;
        }
        if (matches(from, {0x00, 0x00, 0xFE, 0xFF})) {
            record_mark(state, detected_t::utf32, byte_order_t::big_endian);
            return 4;
        }
        break;
    case 0xEF: {
        // Strict UTF-8 is used here, so only EF BB BF decodes to U+FEFF; consumed 0 means the
        // sequence is not yet complete.
        const decoded_t mark = decode_utf8(from, from_end, true);
        if (mark.consumed == 0) {
            return 0;
        }
        if (mark.code_point == byte_order_mark) {
            record_mark(state, detected_t::utf8, byte_order_t::unset);
            return mark.consumed;
        }
        break;
    }
    case 0xFE:
        if (available < 2) {
            return 0;
        }
        if (matches(from, {0xFE, 0xFF})) {
            record_mark(state, detected_t::utf16, byte_order_t::big_endian);
            return 2;
        }
        break;
    case 0xFF:
        // FF FE 00 00 is UTF-32, so even the UTF-16 mark waits for four bytes.
        if (available < 4) {
            return 0;
        }
        if (matches(from, {0xFF, 0xFE, 0x00, 0x00})) {
            record_mark(state, detected_t::utf32, byte_order_t::little_endian);
            return 4;
        }
        if (matches(from, {0xFF, 0xFE})) {
            record_mark(state, detected_t::utf16, byte_order_t::little_endian);
            return 2;
        }
        break;
    }
    // Any other first byte, or bytes that start like a mark but match none, rule the mark out for
    // the rest of the file.
    state.set_bom_seen(bom_seen_t::absent);
    return -1;
}

// No mark and nothing decided: the first character that strict UTF-8 and the
// ANSI code page read differently fixes the encoding.
decoded_t decode_undecided(const inner_codecvt& inner, conv_state_t& state, const char* from, const char* from_end) {
    // Strict UTF-8 is tried first: invalid UTF-8 fixes ANSI, and a valid multi-byte sequence fixes
    // UTF-8.
    const decoded_t utf8 = decode_utf8(from, from_end, true);
    if (utf8.consumed == 0) {
        return utf8;
    }
    if (utf8.code_point == replacement_character) {
        state.set_detected(detected_t::ansi);
        return decode_ansi_char(inner, from, from_end);
    }
    if (utf8.consumed >= 2) {
        state.set_detected(detected_t::utf8);
        return utf8;
    }
    // A single-byte UTF-8 character is ASCII, and only the ANSI decoder can tell whether it reads
    // that byte differently.
    const decoded_t ansi = decode_ansi_char(inner, from, from_end);
    if (ansi.consumed == 0) {
        return ansi;
    }
    // Example: 0x41 reads as 'A' both ways, so nothing is fixed and the next character is tested
    // the same way.
    if (ansi.consumed == 1 && ansi.code_point == utf8.code_point) {
        return utf8;
    }
    // Bytes valid in UTF-8 that the code page cannot decode point to UTF-8.
    if (ansi.code_point == replacement_character) {
        state.set_detected(detected_t::utf8);
        return utf8;
    }
    state.set_detected(detected_t::ansi);
    return ansi;
}

char32_t read_unit(const char* p, int size, bool big_endian) {
    char32_t value = 0;
    for (int i = 0; i < size; ++i) {
        // Example: bytes 3D D8 with size 2, little endian: index 1 comes first and gives 0xD8,
        // then index 0 gives 0xD83D.
        const int index = big_endian ? i : size - 1 - i;
        value = value << 8 | byte_at(p + index);
    }
    return value;
}

decoded_t decode_utf16(bool big_endian, const char* from, const char* from_end) {
    const std::ptrdiff_t available = from_end - from;
    if (available < 2) {
        return needs_more;
    }
    const char32_t unit = read_unit(from, 2, big_endian);
    // A low surrogate with no high one before it is replaced, and its two bytes are consumed.
    if (is_low_surrogate(unit)) {
        return {2, replacement_character};
    }
    if (!is_high_surrogate(unit)) {
        return {2, unit};
    }
    // A high surrogate waits for the next unit, so a pair split across reads is not broken.
    if (available < 4) {
        return needs_more;
    }
    const char32_t low = read_unit(from + 2, 2, big_endian);
    if (!is_low_surrogate(low)) {
        // Only the high unit's two bytes are consumed, so the unit that followed is decoded by
        // itself next.
        return {2, replacement_character};
    }
    // Example: D83D DE00 joins to U+1F600.
    return {4, join_surrogates(unit, low)};
}

decoded_t decode_utf32(bool big_endian, const char* from, const char* from_end) {
    if (from_end - from < 4) {
        return needs_more;
    }
    const char32_t value = read_unit(from, 4, big_endian);
    if (is_surrogate(value) || value > 0x10FFFF) {
        return {4, replacement_character};
    }
    return {4, value};
}

decoded_t decode_fixed(detected_t encoding, mode_t mode, const inner_codecvt& inner, conv_state_t& state,
                       const char* from, const char* from_end) {
    switch (encoding) {
    case detected_t::utf8:
        // A fixed UTF-8 file is read leniently; only content detection uses strict reading.
        return decode_utf8(from, from_end, false);
    case detected_t::utf16:
        // The byte order comes from a mark recorded in state, else from the mode, else little
        // endian.
        return decode_utf16(resolve_byte_order(mode, state) == byte_order_t::big_endian, from, from_end);
    case detected_t::utf32:
        return decode_utf32(resolve_byte_order(mode, state) == byte_order_t::big_endian, from, from_end);
    default:
        // ANSI, whether the mode chose it or the content did.
        return decode_ansi_char(inner, from, from_end);
    }
}

// Steps up to the character itself: the mark, the encoding and its decoder.
decoded_t decode_code_point(mode_t mode, const inner_codecvt& inner, conv_state_t& state, const char* from,
                            const char* from_end) {
    // mark_allowed is false only for a mode that rules the mark out.
    const bool mark_allowed = (mode & bom_mask) != bom_absent;
    const detected_t encoding = chosen_encoding(mode, state);
    if (encoding == detected_t::unknown) {
        if (mark_allowed && state.bom_seen() == bom_seen_t::undecided) {
            const std::ptrdiff_t mark = take_byte_order_mark(state, from, from_end);
            // A found mark returns its bytes with no_character, and 0 passes the need for more
            // input up unchanged; -1 goes on to the content.
            if (mark >= 0) {
                return {mark, no_character};
            }
        }
        return decode_undecided(inner, state, from, from_end);
    }

    const decoded_t decoded = decode_fixed(encoding, mode, inner, state, from, from_end);
    // A mode that names a Unicode encoding still takes a mark as its first character.
    if (decoded.consumed != 0 && encoding != detected_t::ansi && mark_allowed &&
        state.bom_seen() == bom_seen_t::undecided) {
        if (decoded.code_point == byte_order_mark) {
            state.set_bom_seen(bom_seen_t::present);
            return {decoded.consumed, no_character};
        }
        // Any other first character settles that no mark is present, so a later U+FEFF is passed
        // on as text.
        state.set_bom_seen(bom_seen_t::absent);
    }
    return decoded;
}

// CR and CRLF become LF; the kinds of line end met are noted in state.
char32_t fold_line_end(mode_t mode, conv_state_t& state, char32_t c) {
    // In LF or CR mode each CR is a line end of its own, and an LF after it is another. In any
    // other mode a CR is held in state until the next character shows whether it was a bare CR or
    // the start of a CRLF.
    const std::uint32_t newline = mode & newline_mask;
    const bool one_char_line_ends = newline == newline_lf || newline == newline_cr;
    if (c == U'\r') {
        if (one_char_line_ends) {
            state.record_newline(newline_seen_t::cr);
        } else {
            state.set_after_cr(true);  // CRLF or CR: the next character tells
        }
        // The CR is delivered as LF at once, so it is the following LF that must be swallowed.
        return U'\n';
    }
    if (c == U'\n') {
        if (!one_char_line_ends && state.after_cr()) {
            state.set_after_cr(false);
            state.record_newline(newline_seen_t::crlf);
            // The CRLF already produced its LF when its CR was read.
            return no_character;
        }
        state.record_newline(newline_seen_t::lf);
        return c;
    }
    // Any other character after a held CR shows it was a bare CR.
    if (state.after_cr()) {
        state.set_after_cr(false);
        state.record_newline(newline_seen_t::cr);
    }
    return c;
}

}  // namespace

// Picks the sequence length from the lead byte and waits until that many bytes are available. It
// then folds in six bits from each continuation byte.
decoded_t decode_utf8(const char* from, const char* from_end, bool strict) {
    const unsigned char lead = byte_at(from);
    if (lead < 0x80) {
        return {1, lead};
    }
    // Stray continuation bytes (80-BF) are always refused, while lenient reading also takes C0 and
    // C1, whose 2-byte forms are overlong.
    if (lead < (strict ? 0xC2 : 0xC0)) {
        return {1, replacement_character};
    }

    int length;
    char32_t value;
    if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead < 0xF8) {
        length = 4;
        value = lead & 0x07;
    } else {
        // F8-FB leads announce 5 bytes and FC-FF announce 6; strict reading refuses both lengths.
        length = lead < 0xFC ? 5 : 6;
        value = lead & 0x03;
    }
    const std::ptrdiff_t available = from_end - from;
    if (available < length) {
        return needs_more;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte_at(from + i);
        if (!is_continuation(b)) {
            // The sequence ends at the first byte that is not a continuation. Only the bytes
            // before it are consumed, so that byte is read again as a lead. Example: E2 41 42
            // consumes E2 as U+FFFD and then reads 0x41 as 'A'.
            return {i, replacement_character};
        }
        value = value << 6 | (b & 0x3F);
    }

    if (strict) {
        return {length, strict_sequence_allowed(lead, byte_at(from + 1), length) ? value : replacement_character};
    }

    // Lenient: a surrogate pair written as two 3-byte sequences (CESU-8) is one character.
    if (length == 3 && is_high_surrogate(value)) {
        // Six bytes are needed to see whether a low half follows. Example: ED A0 BD ED B8 80 gives
        // D83D and DE00, which join to U+1F600.
        if (available < 6) {
            return needs_more;
        }
        const char32_t low = three_byte_value(from + 3);
        if (is_low_surrogate(low)) {
            return {6, join_surrogates(value, low)};
        }
    }
    // Unpaired surrogates and values above U+10FFFF become U+FFFD, while overlong forms keep their
    // value.
    if (is_surrogate(value) || value > 0x10FFFF) {
        return {length, replacement_character};
    }
    return {length, value};
}

decoded_t decode_ansi_char(const inner_codecvt& inner, const char* from, const char* from_end) {
    // Each try uses a fresh mbstate_t, so inner sees the bytes from the start of the character
    // every time.
    for (const char* end = from + 1; end <= from_end; ++end) {
        std::mbstate_t state{};
        wchar_t units[2];
        const char* from_next = from;
        wchar_t* to_next = units;
        const auto result = inner.in(state, from, end, from_next, units, units + 2, to_next);
        // partial means the bytes so far begin a longer character, so the loop tries one byte
        // more.
        if (result == std::codecvt_base::partial) {
            continue;
        }
        // Any result other than ok consumes one byte as U+FFFD, so the input always moves on.
        if (result != std::codecvt_base::ok) {
            return {1, replacement_character};
        }
        return {from_next - from, ansi_units_value(units, to_next - units)};
    }
    // Every byte up to from_end was tried and the character is still incomplete.
    return needs_more;
}

decoded_t decode_char(mode_t mode, const inner_codecvt& inner, conv_state_t& state, const char* from,
                      const char* from_end) {
    decoded_t decoded = decode_code_point(mode, inner, state, from, from_end);
    // Nothing was consumed, so there is no line end to fold.
    if (decoded.consumed == 0) {
        return decoded;
    }
    decoded.code_point = fold_line_end(mode, state, decoded.code_point);
    // no_character (a mark or the LF of a CRLF) skips the check, and forbidden code points become
    // U+FFFD only after line-end folding.
    if (decoded.code_point != no_character && is_forbidden(decoded.code_point)) {
        decoded.code_point = replacement_character;
    }
    return decoded;
}

int put_utf16(conv_state_t& state, char32_t code_point, wchar_t* to, wchar_t* to_end) {
    // Code points up to U+FFFF take a single unit.
    if (code_point <= 0xFFFF) {
        *to = static_cast<wchar_t>(code_point);
        return 1;
    }
    // Example: U+1F600 has offset 0xF600, which gives high 0xD800 + 0x3D = 0xD83D and low 0xDC00 +
    // 0x200 = 0xDE00.
    const char32_t offset = code_point - 0x10000;
    to[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
    if (to_end - to < 2) {
        // Only the low ten bits of the offset are kept, and the low surrogate built from them is
        // left for a later call.
        state.set_pending(offset & 0x3FF);
        return 1;
    }
    to[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
    return 2;
}

}  // namespace wk::txtf
