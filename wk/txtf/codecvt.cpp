#include "wk/txtf/codecvt.hpp"

#include "wk/txtf/code_point.hpp"
#include "wk/txtf/decode.hpp"
#include "wk/txtf/encode.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace wk::txtf {

namespace {

static_assert(sizeof(wchar_t) == 2, "UTF-16 units; the ASCII run stores them two to a 32-bit word");

bool mark_may_follow(mode_t mode, conv_state_t state) {
    return (mode & bom_mask) != bom_absent && state.bom_seen() == bom_seen_t::undecided;
}

// The encoding once every decision about the input is made: the encoding
// fixed, no mark still possible and no CR waiting for its LF; unknown before.
detected_t settled_encoding(mode_t mode, conv_state_t state) {
    if (mark_may_follow(mode, state) || state.after_cr()) {
        return detected_t::unknown;
    }
    return chosen_encoding(mode, state);
}

// Whether an ASCII byte other than CR and LF decodes the same way every time:
// the encoding still open, the mark decided and no CR waiting for its LF.
bool open_ascii_repeats(mode_t mode, conv_state_t state) {
    return chosen_encoding(mode, state) == detected_t::unknown && !mark_may_follow(mode, state) && !state.after_cr();
}

// While the encoding is open every ASCII byte is decoded both as UTF-8 and
// in the ANSI code page. Within one call a byte that once came back as itself
// with the state untouched does so again, so it is copied without asking the
// code page again.
class open_ascii_bytes {
public:
    bool known(unsigned char b) const { return b < 0x80 && (bits_[b >> 5] >> (b & 31) & 1) != 0; }

    void learn(unsigned char b, decoded_t decoded, conv_state_t before, conv_state_t after) {
        if (b < 0x80 && b != '\r' && b != '\n' && decoded.consumed == 1 && decoded.code_point == b &&
            before.word() == after.word()) {
            bits_[b >> 5] |= 1u << (b & 31);
        }
    }

    void copy_run(const char*& from, const char* from_end, wchar_t*& to, const wchar_t* to_end) const {
        while (from != from_end && to != to_end && known(static_cast<unsigned char>(*from))) {
            *to++ = static_cast<wchar_t>(static_cast<unsigned char>(*from++));
        }
    }

private:
    std::uint32_t bits_[4] = {};
};

// The common case of a UTF-8 file, decoded in one tight loop: ASCII, LF, a
// CR LF pair with room for what follows it, and well-formed 2- and 3-byte
// characters give exactly what decode_char would give for them. Anything
// else (a lone CR, a 4-byte or invalid sequence, an incomplete one at the
// end) stops the run and is left to decode_char.
void decode_utf8_run(mode_t mode, conv_state_t& state, const char*& from, const char* from_end, wchar_t*& to,
                     const wchar_t* to_end) {
    const std::uint32_t newline = mode & newline_mask;
    const bool crlf_folds = newline == newline_default || newline == newline_crlf;
    const auto* p = reinterpret_cast<const unsigned char*>(from);
    const auto* const end = reinterpret_cast<const unsigned char*>(from_end);
    wchar_t* out = to;
    while (p != end && out != to_end) {
        // Printable ASCII four bytes at a time, up to the first byte that
        // has its high bit set or lies below 0x20 (the lowest flagged byte is
        // exact; borrows only flag bytes above it).
        for (std::ptrdiff_t words = std::min(end - p, to_end - out) / 4; words > 0; --words) {
            std::uint32_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint32_t special = (word | (word - 0x20202020u)) & 0x80808080u;
            if (special == 0) {
                const std::uint32_t units[2] = {(word & 0xFF) | (word & 0xFF00) << 8,
                                                (word >> 16 & 0xFF) | (word >> 8 & 0xFF0000)};
                std::memcpy(out, units, sizeof units);
                p += 4;
                out += 4;
                continue;
            }
            const int plain = std::countr_zero(special) / 8;
            for (int i = 0; i < plain; ++i) {
                out[i] = static_cast<wchar_t>(p[i]);
            }
            p += plain;
            out += plain;
            break;
        }
        if (p == end || out == to_end) {
            break;
        }
        const unsigned b0 = p[0];
        if (b0 >= 0x80) {
            if (b0 >= 0xC2 && b0 < 0xE0) {
                if (end - p < 2 || (p[1] & 0xC0) != 0x80) {
                    break;
                }
                *out++ = static_cast<wchar_t>((b0 & 0x1F) << 6 | (p[1] & 0x3F));
                p += 2;
                continue;
            }
            if (b0 < 0xE0 || b0 >= 0xF0 || end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) {
                break;
            }
            const char32_t c = (b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (c < 0x800 || is_surrogate(c) || is_forbidden(c)) {
                break;  // overlong, surrogate or forbidden: decode_char's rules
            }
            *out++ = static_cast<wchar_t>(c);
            p += 3;
            continue;
        }
        if (b0 == '\n') {
            state.record_newline(newline_seen_t::lf);
        } else if (b0 == '\r') {
            // The pair only when decode_char would also take the LF in this call.
            if (!crlf_folds || end - p < 2 || p[1] != '\n' || to_end - out < 2) {
                break;
            }
            state.record_newline(newline_seen_t::crlf);
            *out++ = L'\n';
            p += 2;
            continue;
        }
        *out++ = static_cast<wchar_t>(b0);
        ++p;
    }
    from = reinterpret_cast<const char*>(p);
    to = out;
}

template <bool BigEndian>
unsigned utf16_unit_at(const unsigned char* p) {
    return BigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0];
}

// decode_utf16_run in one byte order: whole units only, so an odd byte at the
// end is left where it is.
template <bool BigEndian>
void decode_utf16_units(bool crlf_folds, conv_state_t& state, const unsigned char*& from, const unsigned char* from_end,
                        wchar_t*& to, const wchar_t* to_end) {
    const unsigned char* p = from;
    const unsigned char* const end = from + ((from_end - from) & ~std::ptrdiff_t{1});
    wchar_t* out = to;
    while (p != end && out != to_end) {
        const unsigned unit = utf16_unit_at<BigEndian>(p);
        if (unit > '\r' && unit < 0xD800) {
            // Above CR and below the surrogates: nearly every unit of a text.
            *out++ = static_cast<wchar_t>(unit);
            p += 2;
            continue;
        }
        if (is_surrogate(unit) || is_forbidden(unit)) {
            break;  // a pair, a lone half or a noncharacter: decode_char's rules
        }
        if (unit == '\n') {
            state.record_newline(newline_seen_t::lf);
        } else if (unit == '\r') {
            if (!crlf_folds) {
                state.record_newline(newline_seen_t::cr);
                *out++ = L'\n';
                p += 2;
                continue;
            }
            // The pair only when decode_char would also take the LF in this call.
            if (end - p < 4 || utf16_unit_at<BigEndian>(p + 2) != '\n' || to_end - out < 2) {
                break;
            }
            state.record_newline(newline_seen_t::crlf);
            *out++ = L'\n';
            p += 4;
            continue;
        }
        *out++ = static_cast<wchar_t>(unit);
        p += 2;
    }
    from = p;
    to = out;
}

// The common case of a UTF-16 file, decoded in one tight loop: characters of
// the Basic Multilingual Plane, LF, a CR LF pair with room for what follows it
// and a CR where line ends are one character give exactly what decode_char
// would give for them. Anything else (a lone CR, a surrogate, U+FFFE or
// U+FFFF, an odd byte at the end) stops the run and is left to decode_char.
void decode_utf16_run(mode_t mode, conv_state_t& state, const char*& from, const char* from_end, wchar_t*& to,
                      const wchar_t* to_end) {
    const std::uint32_t newline = mode & newline_mask;
    const bool crlf_folds = newline == newline_default || newline == newline_crlf;
    // A byte order assumed for want of one is recorded only with a unit
    // taken, as decode_char does: a run that takes nothing leaves the state.
    conv_state_t ordered = state;
    const bool big_endian = resolve_byte_order(mode, ordered) == byte_order_t::big_endian;
    const auto* p = reinterpret_cast<const unsigned char*>(from);
    const auto* const start = p;
    const auto* const end = reinterpret_cast<const unsigned char*>(from_end);
    if (big_endian) {
        decode_utf16_units<true>(crlf_folds, state, p, end, to, to_end);
    } else {
        decode_utf16_units<false>(crlf_folds, state, p, end, to, to_end);
    }
    if (p != start) {
        state.set_byte_order(ordered.byte_order());
    }
    from = reinterpret_cast<const char*>(p);
}

}  // namespace

codecvt<wchar_t>::codecvt(mode_t mode, const std::locale& locale, std::size_t refs)
    : std::codecvt<wchar_t, char, std::mbstate_t>(refs),
      mode(normalize_mode(mode)),
      previous_locale(locale),
      inner(&std::use_facet<inner_codecvt>(previous_locale)) {}

codecvt<wchar_t>::~codecvt() = default;

bool codecvt<wchar_t>::do_always_noconv() const noexcept {
    return false;
}

int codecvt<wchar_t>::do_max_length() const noexcept {
    return max_length_for_mode(mode, *inner);
}

int codecvt<wchar_t>::do_encoding() const noexcept {
    return encoding_for_mode(mode, *inner);
}

codecvt<wchar_t>::result codecvt<wchar_t>::do_in(std::mbstate_t& state, const char* from, const char* from_end,
                                                 const char*& from_next, wchar_t* to, wchar_t* to_end,
                                                 wchar_t*& to_next) const {
    conv_state_t s = conv_state_t::load(state);
    open_ascii_bytes open_ascii_known;
    from_next = from;
    to_next = to;
    while (from_next != from_end && to_next != to_end) {
        if (s.pending_count() != 0) {
            // The low half of a pair whose high half filled the last output;
            // its last byte was held back for this call to consume.
            *to_next++ = static_cast<wchar_t>(0xDC00 | s.pending_value());
            s.clear_pending();
            ++from_next;
            continue;
        }
        const detected_t settled = settled_encoding(mode, s);
        if (settled == detected_t::utf8 || settled == detected_t::utf16) {
            if (settled == detected_t::utf8) {
                decode_utf8_run(mode, s, from_next, from_end, to_next, to_end);
            } else {
                decode_utf16_run(mode, s, from_next, from_end, to_next, to_end);
            }
            if (from_next == from_end || to_next == to_end) {
                break;
            }
        }
        const bool open_ascii = open_ascii_repeats(mode, s);
        if (open_ascii) {
            open_ascii_known.copy_run(from_next, from_end, to_next, to_end);
            if (from_next == from_end || to_next == to_end) {
                break;
            }
        }
        const conv_state_t before = s;
        decoded_t decoded = decode_char(mode, *inner, s, from_next, from_end);
        if (decoded.consumed == 0) {
            s = before;  // an incomplete sequence: the caller brings more bytes
            break;
        }
        if (open_ascii) {
            open_ascii_known.learn(static_cast<unsigned char>(*from_next), decoded, before, s);
        }
        if (decoded.code_point != no_character) {
            to_next += put_utf16(s, decoded.code_point, to_next, to_end);
            if (s.pending_count() != 0) {
                --decoded.consumed;
            }
        }
        from_next += decoded.consumed;
    }
    s.store(state);
    return from_next == from_end ? ok : partial;
}

codecvt<wchar_t>::result codecvt<wchar_t>::do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* from_end,
                                                  const wchar_t*& from_next, char* to, char* to_end,
                                                  char*& to_next) const {
    conv_state_t s = conv_state_t::load(state);
    from_next = from;
    to_next = to;
    result outcome = ok;
    for (;;) {
        if (from_next == from_end) {
            outcome = s.pending_count() != 0 ? partial : ok;
            break;
        }
        if (to_next == to_end) {
            outcome = partial;
            break;
        }
        const conv_state_t before = s;
        const decoded_t unit = get_utf16(s, from_next, from_end);
        if (s.pending_count() == 0) {
            const int written = encode_char(mode, *inner, s, unit.code_point, to_next, to_end, replacement_char);
            if (written < 0) {
                s = before;  // all or nothing: the caller comes back with more room
                outcome = partial;
                break;
            }
            to_next += written;
        }
        from_next += unit.consumed;
    }
    s.store(state);
    return outcome;
}

codecvt<wchar_t>::result codecvt<wchar_t>::do_unshift(std::mbstate_t& state, char* to, char*, char*& to_next) const {
    to_next = to;
    return conv_state_t::load(state).pending_count() != 0 ? error : ok;
}

int codecvt<wchar_t>::do_length(std::mbstate_t& state, const char* from, const char* from_end, std::size_t max) const {
    const char* position = from;
    std::size_t units = 0;
    while (units < max && position != from_end) {
        wchar_t unit;
        const char* next = position;
        wchar_t* unit_end = &unit;
        do_in(state, position, from_end, next, &unit, &unit + 1, unit_end);
        if (next == position) {
            break;  // an incomplete sequence ends the input
        }
        units += static_cast<std::size_t>(unit_end - &unit);
        position = next;
    }
    return static_cast<int>(position - from);
}

}  // namespace wk::txtf
