#include "wk/txtf/codecvt.hpp"

#include "wk/txtf/decode.hpp"
#include "wk/txtf/encode.hpp"

#include <algorithm>

namespace wk::txtf {

namespace {

// Whether every ASCII byte but CR and LF stands for itself without touching
// the state: UTF-8 is fixed, no mark can follow and no CR waits for its LF.
bool ascii_passes_through(mode_t mode, conv_state_t state) {
    const bool mark_may_follow =
        (mode & bom_mask) != bom_absent && state.bom_seen() == bom_seen_t::undecided;
    return chosen_encoding(mode, state) == detected_t::utf8 && !mark_may_follow && !state.after_cr();
}

// Copies the leading run of such bytes, as far as both ranges allow.
void copy_ascii_run(const char*& from, const char* from_end, wchar_t*& to, const wchar_t* to_end) {
    const std::ptrdiff_t limit = std::min(from_end - from, to_end - to);
    std::ptrdiff_t i = 0;
    for (; i < limit; ++i) {
        const unsigned char b = static_cast<unsigned char>(from[i]);
        if (b >= 0x80 || b == '\r' || b == '\n')
            break;
        to[i] = static_cast<wchar_t>(b);
    }
    from += i;
    to += i;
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

codecvt<wchar_t>::result codecvt<wchar_t>::do_in(std::mbstate_t& state, const char* from,
                                                 const char* from_end, const char*& from_next,
                                                 wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const {
    conv_state_t s = conv_state_t::load(state);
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
        if (ascii_passes_through(mode, s)) {
            copy_ascii_run(from_next, from_end, to_next, to_end);
            if (from_next == from_end || to_next == to_end)
                break;
        }
        const conv_state_t before = s;
        decoded_t decoded = decode_char(mode, *inner, s, from_next, from_end);
        if (decoded.consumed == 0) {
            s = before;  // an incomplete sequence: the caller brings more bytes
            break;
        }
        if (decoded.code_point != no_character) {
            to_next += put_utf16(s, decoded.code_point, to_next, to_end);
            if (s.pending_count() != 0)
                --decoded.consumed;
        }
        from_next += decoded.consumed;
    }
    s.store(state);
    return from_next == from_end ? ok : partial;
}

codecvt<wchar_t>::result codecvt<wchar_t>::do_out(std::mbstate_t& state, const wchar_t* from,
                                                  const wchar_t* from_end, const wchar_t*& from_next,
                                                  char* to, char* to_end, char*& to_next) const {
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

codecvt<wchar_t>::result codecvt<wchar_t>::do_unshift(std::mbstate_t& state, char* to, char*,
                                                      char*& to_next) const {
    to_next = to;
    return conv_state_t::load(state).pending_count() != 0 ? error : ok;
}

int codecvt<wchar_t>::do_length(std::mbstate_t& state, const char* from, const char* from_end,
                                std::size_t max) const {
    const char* position = from;
    std::size_t units = 0;
    while (units < max && position != from_end) {
        wchar_t unit;
        const char* next = position;
        wchar_t* unit_end = &unit;
        do_in(state, position, from_end, next, &unit, &unit + 1, unit_end);
        if (next == position)
            break;  // an incomplete sequence ends the input
        units += static_cast<std::size_t>(unit_end - &unit);
        position = next;
    }
    return static_cast<int>(position - from);
}

}  // namespace wk::txtf
