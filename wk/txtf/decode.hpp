#pragma once
// Bytes to code points: one character at a time, in the file's encoding or
// while that encoding is still being decided from the content.

#include "wk/txtf/code_point.hpp"
#include "wk/txtf/mode.hpp"

#include <cstddef>

namespace wk::txtf {

// Input consumed and a code point never above U+10FFFF, or no_character; no
// input consumed means that more is needed before anything can be decided.
struct decoded_t {
    std::ptrdiff_t consumed;
    char32_t code_point;
};

// One UTF-8 sequence. Strict reading refuses overlong forms, surrogates and
// values above U+10FFFF; lenient reading accepts overlong forms and joins a
// surrogate pair written as two 3-byte sequences.
decoded_t decode_utf8(const char* from, const char* from_end, bool strict);

// One character of inner's narrow encoding, found by offering inner one, two,
// ... bytes until it converts them.
decoded_t decode_ansi_char(const inner_codecvt& inner, const char* from, const char* from_end);

// One character of the file: byte-order mark, encoding choice, line-end
// folding and forbidden code points, with what it learns kept in state.
decoded_t decode_char(mode_t mode, const inner_codecvt& inner, conv_state_t& state, const char* from,
                      const char* from_end);

// Stores one code point as UTF-16 into [to, to_end), which has room for at
// least one unit; gives the units written. With room for only one unit a
// character above U+FFFF writes its high surrogate and leaves the low one
// pending in state.
int put_utf16(conv_state_t& state, char32_t code_point, wchar_t* to, wchar_t* to_end);

}  // namespace wk::txtf
