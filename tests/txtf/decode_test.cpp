#include "support.hpp"

#include "wk/txtf/decode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace wk::txtf;
using wk::txtf::mode_t;  // not the C runtime's mode_t
using namespace std::string_literals;
using txtf_test::bytes;
using txtf_test::decode_case;
using txtf_test::facet_t;
using txtf_test::units;

// Input whose reading does not depend on the ANSI code page.
const decode_case decode_cases[] = {
    {"empty file", mode_t{}, "", L"", detected_t::unknown, newline_seen_t::none},
    {"UTF-8 mark", mode_t{}, "EF BB BF 61 62", L"ab", detected_t::utf8, newline_seen_t::none},
    {"UTF-16 BE mark", mode_t{}, "FE FF 00 61 4E 2D", L"a\u4E2D", detected_t::utf16, newline_seen_t::none},
    {"UTF-16 LE mark", mode_t{}, "FF FE 61 00 2D 4E", L"a\u4E2D", detected_t::utf16, newline_seen_t::none},
    {"UTF-32 BE mark", mode_t{}, "00 00 FE FF 00 00 00 61 00 01 F6 00", L"a\U0001F600", detected_t::utf32,
     newline_seen_t::none},
    {"UTF-32 LE mark", mode_t{}, "FF FE 00 00 61 00 00 00 00 F6 01 00", L"a\U0001F600", detected_t::utf32,
     newline_seen_t::none},
    {"UTF-16 pair", mode_t{}, "FF FE 3D D8 00 DE", L"\U0001F600", detected_t::utf16, newline_seen_t::none},
    {"ASCII then UTF-8", mode_t{}, "61 62 63 C3 A9", L"abc\u00E9", detected_t::utf8, newline_seen_t::none},
    {"pure ASCII stays open", mode_t{}, "61 62 0A", L"ab\n", detected_t::unknown, newline_seen_t::lf},
    {"repeated ASCII while open", mode_t{}, "61 62 61 62 09 61 0D 0A 61 62", L"abab\ta\nab", detected_t::unknown,
     newline_seen_t::crlf},
    {"known ASCII after a lone CR", mode_t{}, "61 62 0D 61 62", L"ab\nab", detected_t::unknown, newline_seen_t::cr},
    {"4-byte UTF-8 decides", mode_t{}, "F0 9F 98 80", L"\U0001F600", detected_t::utf8, newline_seen_t::none},
    {"later U+FEFF is a character", mode_t{}, "61 EF BB BF", L"a\uFEFF", detected_t::utf8, newline_seen_t::none},
    {"mark refused by the mode", bom_absent, "EF BB BF 61", L"\uFEFFa", detected_t::utf8, newline_seen_t::none},
    // Lenient UTF-8 once it is fixed.
    {"overlong NUL after a mark", mode_t{}, "EF BB BF C0 80", L"\0"s, detected_t::utf8, newline_seen_t::none},
    {"CESU-8 pair", mode_t{}, "EF BB BF ED A0 BD ED B8 80", L"\U0001F600", detected_t::utf8, newline_seen_t::none},
    {"broken CESU-8 pair", mode_t{}, "EF BB BF ED A0 BD 41 42 43", L"\uFFFDABC", detected_t::utf8,
     newline_seen_t::none},
    {"stray continuation byte", mode_t{}, "C3 A9 80 41", L"\u00E9\uFFFDA", detected_t::utf8, newline_seen_t::none},
    {"sequence cut short", mode_t{}, "C3 A9 E2 82 41", L"\u00E9\uFFFDA", detected_t::utf8, newline_seen_t::none},
    {"lead of five bytes", mode_t{}, "C3 A9 F8 88 80 80 80 41", L"\u00E9\uFFFDA", detected_t::utf8,
     newline_seen_t::none},
    {"above U+10FFFF", mode_t{}, "C3 A9 F4 90 80 80", L"\u00E9\uFFFD", detected_t::utf8, newline_seen_t::none},
    // UTF-16 and UTF-32 errors.
    {"UTF-16 high surrogate then A", mode_t{}, "FF FE 00 D8 41 00", L"\uFFFDA", detected_t::utf16,
     newline_seen_t::none},
    {"UTF-16 lone low surrogate", mode_t{}, "FF FE 00 DC", L"\uFFFD", detected_t::utf16, newline_seen_t::none},
    {"UTF-32 above U+10FFFF", mode_t{}, "FF FE 00 00 00 00 11 00", L"\uFFFD", detected_t::utf32, newline_seen_t::none},
    {"UTF-32 surrogate", mode_t{}, "00 00 FE FF 00 00 DC 00", L"\uFFFD", detected_t::utf32, newline_seen_t::none},
    // Encodings named by the mode: a mark is still taken, the byte order comes from the mode.
    {"UTF-16 by mode, late mark", encoding_utf16 | byte_order_big_endian, "FE FF 00 41", L"A", detected_t::unknown,
     newline_seen_t::none},
    {"UTF-16 by mode, no mark", encoding_utf16, "41 00 42 00", L"AB", detected_t::unknown, newline_seen_t::none},
    {"UTF-8 by mode, late mark", encoding_utf8, "EF BB BF C0 80", L"\0"s, detected_t::unknown, newline_seen_t::none},
    {"UTF-32 by mode", encoding_utf32 | byte_order_big_endian | bom_absent, "00 00 FE FF", L"\uFEFF",
     detected_t::unknown, newline_seen_t::none},
    // Line ends.
    {"CR LF", mode_t{}, "61 0D 0A 62", L"a\nb", detected_t::unknown, newline_seen_t::crlf},
    {"CR", mode_t{}, "61 0D 62", L"a\nb", detected_t::unknown, newline_seen_t::cr},
    {"CR CR LF", mode_t{}, "61 0D 0D 0A 62", L"a\n\nb", detected_t::unknown, newline_seen_t::crlf},
    {"LF", mode_t{}, "61 0A 62", L"a\nb", detected_t::unknown, newline_seen_t::lf},
    {"LF then CR LF", mode_t{}, "61 0A 62 0D 0A", L"a\nb\n", detected_t::unknown, newline_seen_t::mixed},
    {"CR LF in UTF-16", mode_t{}, "FF FE 0D 00 0A 00", L"\n", detected_t::utf16, newline_seen_t::crlf},
    {"CR LF, mode CRLF", newline_crlf, "61 0D 0A", L"a\n", detected_t::unknown, newline_seen_t::crlf},
    {"CR LF, mode LF", newline_lf, "61 0D 0A 62", L"a\n\nb", detected_t::unknown, newline_seen_t::mixed},
    {"CR, mode CR", newline_cr, "61 0D 62", L"a\nb", detected_t::unknown, newline_seen_t::cr},
    // Line ends and runs once UTF-8 is fixed.
    {"UTF-8 CR LF", mode_t{}, "EF BB BF 61 0D 0A 62 0D 0A", L"a\nb\n", detected_t::utf8, newline_seen_t::crlf},
    {"UTF-8 CR, last one at the end", mode_t{}, "EF BB BF 61 0D 62 0D", L"a\nb\n", detected_t::utf8,
     newline_seen_t::cr},
    {"UTF-8 LF, CR LF and a tab", mode_t{}, "EF BB BF 61 0A 0D 0A 09 62", L"a\n\n\tb", detected_t::utf8,
     newline_seen_t::mixed},
    {"UTF-8 CR LF, mode LF", newline_lf, "EF BB BF 61 0D 0A 62", L"a\n\nb", detected_t::utf8, newline_seen_t::mixed},
    {"overlong CR before LF", mode_t{}, "EF BB BF E0 80 8D 0A", L"\n", detected_t::utf8, newline_seen_t::crlf},
    {"long ASCII run, 2- and 3-byte", mode_t{}, "EF BB BF 41 42 43 44 45 46 47 48 49 C2 80 E4 B8 AD 4A 4B",
     L"ABCDEFGHI\u0080\u4E2DJK", detected_t::utf8, newline_seen_t::none},
    {"UTF-8 surrogate then ASCII run", mode_t{}, "EF BB BF ED B0 80 41 42 43 44 45", L"\uFFFDABCDE", detected_t::utf8,
     newline_seen_t::none},
    // Line ends and runs once UTF-16 is fixed.
    {"UTF-16 LE CR LF, CR and LF", mode_t{}, "FF FE 61 00 0D 00 0A 00 62 00 0D 00 63 00 0A 00 E9 00",
     L"a\nb\nc\n\u00E9", detected_t::utf16, newline_seen_t::mixed},
    {"UTF-16 BE run, U+FFFF, pair, run", mode_t{}, "FE FF 00 41 4E 2D FF FF D8 3D DE 00 00 0D 00 0A 00 42",
     L"A\u4E2D\uFFFD\U0001F600\nB", detected_t::utf16, newline_seen_t::crlf},
    {"UTF-16 CR, last one at the end", mode_t{}, "FF FE 61 00 0D 00 62 00 0D 00", L"a\nb\n", detected_t::utf16,
     newline_seen_t::cr},
    {"UTF-16 CR LF, mode LF", newline_lf, "FF FE 61 00 0D 00 0A 00", L"a\n\n", detected_t::utf16,
     newline_seen_t::mixed},
    {"UTF-16 BE by mode, no mark, mode CR", encoding_utf16 | bom_absent | byte_order_big_endian | newline_cr,
     "FE FF 00 0D 0D 00", L"\uFEFF\n\u0D00", detected_t::unknown, newline_seen_t::cr},
    // Noncharacters.
    {"U+FFFE, U+FFFF, U+1FFFF", mode_t{}, "EF BB BF EF BF BE EF BF BF F0 9F BF BF", L"\uFFFD\uFFFD\uFFFD",
     detected_t::utf8, newline_seen_t::none},
    {"U+FFFE in UTF-16", mode_t{}, "FE FF FF FE", L"\uFFFD", detected_t::utf16, newline_seen_t::none},
};

// However a file buffer cuts the input and the output, the units are the same.
TEST(DecodeTable, EveryWayOfFeedingGivesTheSameUnits) {
    struct {
        std::size_t out_room, in_step;
    } const feeds[] = {{256, 256}, {1, 1}, {1, 256}, {2, 3}, {256, 1}, {3, 2}};
    for (const decode_case& c : decode_cases) {
        const facet_t facet(c.mode, std::locale::classic(), 1);
        for (const auto& feed : feeds) {
            txtf_test::expect_decodes(facet, c, feed.out_room, feed.in_step);
        }
    }
}

// Input that cannot be decided yet: partial, the undecided bytes left in
// place and the state as it was before them.
TEST(DecodeWaits, IncompleteInputAsksForMore) {
    struct {
        const char* hex;
        std::ptrdiff_t consumed;
        std::wstring text;
        std::uint32_t state;
    } const cases[] = {
        {"FF", 0, L"", 0},
        {"FF FE", 0, L"", 0},  // could still become the UTF-32 mark
        {"FF FE 41", 0, L"", 0},
        {"FE", 0, L"", 0},
        {"00 00 FE", 0, L"", 0},
        {"EF BB", 0, L"", 0},
        {"E9 74", 0, L"", 0},  // E9 announces three bytes
        {"61 E9 74", 1, L"a", 0x10},
        {"61 62 C3", 2, L"ab", 0x10},
        {"EF BB BF ED A0 BD 41", 3, L"", 0x0A},  // a CESU-8 high half waits for six bytes
        {"FF FE 00 D8 41", 2, L"", 0x10B},
        {"FF FE 00 00 41 00 00", 4, L"", 0x10C},
    };
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto call = txtf_test::in_once(facet, bytes(c.hex), 8);
        EXPECT_EQ(std::codecvt_base::partial, call.result);
        EXPECT_EQ(c.consumed, call.consumed);
        EXPECT_EQ(units(c.text), units(call.produced));
        EXPECT_EQ(c.state, call.state);
    }
}

// A character above U+FFFF into a one-unit output: the high surrogate, then
// the low one from the byte held back, and only then everything consumed.
TEST(DecodeSurrogates, PairCrossesTwoCallsIntoOneUnit) {
    const char* const files[] = {"EF BB BF F0 9F 98 80", "F0 9F 98 80",       "EF BB BF ED A0 BD ED B8 80",
                                 "FF FE 3D D8 00 DE",    "FE FF D8 3D DE 00", "FF FE 00 00 00 F6 01 00"};
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    for (const char* hex : files) {
        SCOPED_TRACE(hex);
        const std::string data = bytes(hex);
        const char* const end = data.data() + data.size();
        std::mbstate_t state{};
        wchar_t unit = 0;
        const char* from_next = nullptr;
        wchar_t* to_next = nullptr;

        EXPECT_EQ(std::codecvt_base::partial, facet.in(state, data.data(), end, from_next, &unit, &unit + 1, to_next));
        EXPECT_EQ(0xD83D, unit);
        EXPECT_EQ(end - 1, from_next);
        char* unshift_next = nullptr;
        EXPECT_EQ(std::codecvt_base::error, facet.unshift(state, nullptr, nullptr, unshift_next));

        const char* const held_back = from_next;
        EXPECT_EQ(std::codecvt_base::ok, facet.in(state, held_back, end, from_next, &unit, &unit + 1, to_next));
        EXPECT_EQ(0xDE00, unit);
        EXPECT_EQ(end, from_next);
        EXPECT_EQ(std::codecvt_base::ok, facet.unshift(state, nullptr, nullptr, unshift_next));
    }
}

TEST(DecodeLength, CountsBytesOfWholeUnitsOnly) {
    struct {
        const char* hex;
        std::size_t max;
        int length;
    } const cases[] = {
        {"61 62 C3 A9 63", 0, 0},
        {"61 62 C3 A9 63", 3, 4},
        {"61 62 C3 A9 63", 9, 5},
        {"61 62 C3", 9, 2},              // stops before the incomplete sequence
        {"EF BB BF 61", 1, 4},           // the mark counts no unit
        {"61 0D 0A 62", 2, 2},           // a, then the CR as LF
        {"61 0D 0A 62", 3, 4},           // the LF of the pair counts nothing
        {"EF BB BF 61 0D 0A 62", 2, 5},  // the same once UTF-8 is fixed
        {"EF BB BF 61 0D 0A 62", 3, 7},
        {"EF BB BF F0 9F 98 80 61", 1, 6},  // the high surrogate, last byte held back
        {"EF BB BF F0 9F 98 80 61", 2, 7},
        {"EF BB BF F0 9F 98 80 61", 3, 8},
        {"FF FE 41 00 00 D8", 5, 4},
    };
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    for (const auto& c : cases) {
        const std::string data = bytes(c.hex);
        std::mbstate_t state{};
        EXPECT_EQ(c.length, facet.length(state, data.data(), data.data() + data.size(), c.max))
            << c.hex << " max " << c.max;
    }
}

TEST(DecodeUtf8, StrictAndLenientDifferOnlyWhereTheyShould) {
    struct {
        const char* hex;
        std::ptrdiff_t strict_consumed;
        char32_t strict_value;
        std::ptrdiff_t lenient_consumed;
        char32_t lenient_value;
    } const cases[] = {
        {"41", 1, U'A', 1, U'A'},
        {"80", 1, 0xFFFD, 1, 0xFFFD},
        {"C0 80", 1, 0xFFFD, 2, 0},
        {"C1 BF", 1, 0xFFFD, 2, 0x7F},
        {"E0 80 80", 3, 0xFFFD, 3, 0},
        {"ED A0 80 41 41 41", 3, 0xFFFD, 3, 0xFFFD},
        {"ED B0 80", 3, 0xFFFD, 3, 0xFFFD},
        {"F0 8F BF BF", 4, 0xFFFD, 4, 0xFFFF},
        {"F4 8F BF BF", 4, 0x10FFFF, 4, 0x10FFFF},
        {"F5 80 80 80", 4, 0xFFFD, 4, 0xFFFD},
        {"FD BF BF BF BF BF", 6, 0xFFFD, 6, 0xFFFD},
        {"E2 82 AC", 3, 0x20AC, 3, 0x20AC},
        {"E2 41 41", 1, 0xFFFD, 1, 0xFFFD},
        {"E2 82 41", 2, 0xFFFD, 2, 0xFFFD},
        {"E2 82", 0, 0, 0, 0},
        {"ED A0 80 ED B0", 3, 0xFFFD, 0, 0},  // strict refuses at once, lenient waits for the low half
    };
    for (const auto& c : cases) {
        const std::string data = bytes(c.hex);
        const decoded_t strict = decode_utf8(data.data(), data.data() + data.size(), true);
        const decoded_t lenient = decode_utf8(data.data(), data.data() + data.size(), false);
        EXPECT_EQ(c.strict_consumed, strict.consumed) << c.hex;
        if (strict.consumed != 0) {
            EXPECT_EQ(c.strict_value, strict.code_point) << c.hex;
        }
        EXPECT_EQ(c.lenient_consumed, lenient.consumed) << c.hex;
        if (lenient.consumed != 0) {
            EXPECT_EQ(c.lenient_value, lenient.code_point) << c.hex;
        }
    }
}

}  // namespace
