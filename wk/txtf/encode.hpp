#pragma once
// UTF-16 text to the bytes of a file: one character at a time, with the
// file's mark, line-end form and byte order, each character all or nothing.

#include "wk/txtf/code_point.hpp"
#include "wk/txtf/decode.hpp"
#include "wk/txtf/mode.hpp"

#include <span>

namespace wk::txtf {

// One code point from UTF-16 units (decoded_t counts units here). A high
// surrogate that ends the input is consumed and left pending in state, and
// no_character is given; the next call joins it with its low half.
decoded_t get_utf16(conv_state_t& state, const wchar_t* from, const wchar_t* from_end);

// Writes one code point with its mark and line end as due; gives the bytes
// written (0 for a CR, which a line end of the file replaces) or -1 when
// [to, to_end) has no room for all of them. A character that the ANSI code
// page cannot take is written as replacement_char, or dropped when that is 0.
int encode_char(mode_t mode, const inner_codecvt& inner, conv_state_t& state, char32_t code_point, char* to,
                char* to_end, char replacement_char);

// A run of code points (mark, CR, character) in one encoding, all or nothing:
// the bytes written, or -1 when they do not all fit.
int encode_utf8(std::span<const char32_t> run, char* to, char* to_end);
int encode_utf16(std::span<const char32_t> run, bool big_endian, char* to, char* to_end);
int encode_utf32(std::span<const char32_t> run, bool big_endian, char* to, char* to_end);
int encode_ansi(const inner_codecvt& inner, std::span<const char32_t> run, char* to, char* to_end,
                char replacement_char);

}  // namespace wk::txtf
