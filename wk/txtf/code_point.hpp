#pragma once
// Small facts about code points and UTF-16 units shared by both directions.

namespace wk::txtf {

// The code point of a result that consumed input without delivering anything.
inline constexpr char32_t no_character = static_cast<char32_t>(-1);
inline constexpr char32_t replacement_character = 0xFFFD;
inline constexpr char32_t byte_order_mark = 0xFEFF;

constexpr bool is_high_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool is_low_surrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

constexpr char32_t join_surrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// U+FFFE, U+FFFF and their twins at the end of every plane.
constexpr bool is_forbidden(char32_t c) {
    return (c & 0xFFFE) == 0xFFFE;
}

}  // namespace wk::txtf
