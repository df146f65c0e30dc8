// The facet's in() takes shortcuts for settled UTF-8 and UTF-16 and for ASCII
// while the encoding is open. Whatever the input and however it is cut, each
// call must give what the plain loop gives: one decode_char per character,
// each code point stored with put_utf16.
#include "support.hpp"

#include "wk/txtf/decode.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace wk::txtf;
using wk::txtf::mode_t;  // not the C runtime's mode_t
using txtf_test::bytes;
using txtf_test::facet_t;
using txtf_test::hex;
using txtf_test::units;
using txtf_test::utf16_bytes;

using call_result = txtf_test::call_result<std::wstring>;

// The decoding loop, one character at a time and nothing else.
call_result plain_in(mode_t mode, const inner_codecvt& inner, std::uint32_t word, const std::string& data,
                     std::size_t room) {
    conv_state_t state(word);
    std::vector<wchar_t> out(room);
    const char* from = data.data();
    const char* const from_end = from + data.size();
    wchar_t* to = out.data();
    wchar_t* const to_end = to + room;
    while (from != from_end && to != to_end) {
        if (state.pending_count() != 0) {
            *to++ = static_cast<wchar_t>(0xDC00 | state.pending_value());
            state.clear_pending();
            ++from;
            continue;
        }
        const conv_state_t before = state;
        decoded_t decoded = decode_char(normalize_mode(mode), inner, state, from, from_end);
        if (decoded.consumed == 0) {
            state = before;
            break;
        }
        if (decoded.code_point != no_character) {
            to += put_utf16(state, decoded.code_point, to, to_end);
            if (state.pending_count() != 0) {
                --decoded.consumed;
            }
        }
        from += decoded.consumed;
    }
    return {from == from_end ? std::codecvt_base::ok : std::codecvt_base::partial, from - data.data(),
            std::wstring(out.data(), to), state.word()};
}

// Pieces that meet every branch of the UTF-8 and open ASCII shortcuts and their edges.
// clang-format off
const char* const pieces[] = {
    "61", "62 63 64 65", "41 42 43 44 45 46 47 48", "09", "0D", "0A", "0D 0A", "0D 0D 0A", "7F", "00",
    "C3 A9", "C2 80", "DF BF", "E4 B8 AD", "E0 A0 80", "EF BF BD", "EF BF BE", "EF BB BF", "F0 9F 98 80",
    "F4 8F BF BF", "ED A0 BD ED B8 80", "ED A0 BD", "ED B8 80", "C0 80", "C1 BF", "E0 80 8D", "E0 80 8A",
    "80", "BF", "E9", "E9 74", "F8 88 80 80 80", "FC 84 80 80 80 80", "FF FE", "FE FF", "FF FE 00 00",
};
// clang-format on

const mode_t modes[] = {
    mode_t{},
    bom_absent,
    newline_lf,
    newline_cr,
    newline_crlf,
    encoding_utf8,
    encoding_utf8 | bom_absent,
    encoding_utf8 | newline_lf,
    encoding_utf8 | bom_absent | newline_cr,
    encoding_ansi,
    encoding_utf16,
    encoding_utf32 | byte_order_big_endian,
};

// Feeds data as a file buffer would and compares every call with the plain loop.
void expect_every_call_matches(const inner_codecvt& inner, const std::string& data, mode_t mode, std::size_t room,
                               std::size_t step) {
    const facet_t facet(mode, std::locale::classic(), 1);
    std::uint32_t word = 0;
    std::string offered;
    std::size_t fed = 0;
    for (int calls = 0; calls < 1000; ++calls) {
        const std::size_t take = std::min(step, data.size() - fed);
        offered += data.substr(fed, take);
        fed += take;
        const call_result expected = plain_in(mode, inner, word, offered, room);
        const call_result actual = txtf_test::in_once(facet, offered, room, word);
        ASSERT_EQ(expected.result, actual.result) << hex(data) << " mode " << std::hex << mode;
        ASSERT_EQ(expected.consumed, actual.consumed) << hex(offered) << " mode " << std::hex << mode;
        ASSERT_EQ(units(expected.produced), units(actual.produced)) << hex(offered) << " mode " << std::hex << mode;
        ASSERT_EQ(expected.state, actual.state) << hex(offered) << " mode " << std::hex << mode;
        word = actual.state;
        offered.erase(0, static_cast<std::size_t>(actual.consumed));
        if (fed == data.size() && actual.consumed == 0 && actual.produced.empty()) {
            break;
        }
    }
}

TEST(DecodeShortcuts, EveryCallMatchesThePlainLoop) {
    const inner_codecvt& inner = std::use_facet<inner_codecvt>(std::locale::classic());
    std::mt19937 random(1109);
    for (int round = 0; round < 3000; ++round) {
        std::string data;
        // Files that begin with a mark, with UTF-8, or with the encoding left open.
        const char* const starts[] = {"", "EF BB BF", "C3 A9", "61 62"};
        data += bytes(starts[random() % std::size(starts)]);
        for (int n = 1 + static_cast<int>(random() % 24); n > 0; --n) {
            data += bytes(pieces[random() % std::size(pieces)]);
        }
        const mode_t mode = modes[random() % std::size(modes)];
        const std::size_t room = 1 + random() % 12;
        const std::size_t step = 1 + random() % 16;
        expect_every_call_matches(inner, data, mode, room, step);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// UTF-16 pieces, written in the file's byte order: runs of ordinary units,
// every line end, units next to the ones the UTF-16 run stops at, pairs and
// lone halves, noncharacters, and units whose bytes read as CR or LF in the
// other order.
// clang-format off
const std::u16string utf16_pieces[] = {
    u"a", u"bcde", u"ABCDEFGH", u"\t", u"\r", u"\n", u"\r\n", u"\r\r\n", u"\n\r", std::u16string(1, 0), u"\u000C",
    u"\u000E", u"\u00E9", u"\u4E2D", u"\uD7FF", u"\uE000", u"\uFEFF", u"\uFFFD", u"\uFFFE", u"\uFFFF", u"\u0D00",
    u"\u0A00", u"\U0001F600", u"\U0010FFFF", u"\xD83D", u"\xDE00", u"\xDE00\xD83D", u"\xD83D" u"a",
};
// clang-format on

const mode_t utf16_modes[] = {
    mode_t{},
    newline_lf,
    newline_cr,
    newline_crlf,
    encoding_utf16,
    encoding_utf16 | bom_absent,
    encoding_utf16 | byte_order_big_endian,
    encoding_utf16 | byte_order_little_endian | newline_lf,
    encoding_utf16 | bom_absent | byte_order_big_endian | newline_cr,
};

TEST(DecodeShortcuts, EveryCallMatchesThePlainLoopInUtf16) {
    const inner_codecvt& inner = std::use_facet<inner_codecvt>(std::locale::classic());
    std::mt19937 random(1110);
    for (int round = 0; round < 3000; ++round) {
        const mode_t mode = utf16_modes[random() % std::size(utf16_modes)];
        // Automatic mode needs the mark; a mode that names UTF-16 may have one or not.
        const bool big_endian = random() % 2 != 0;
        std::u16string text;
        if ((mode & encoding_mask) == encoding_automatic || random() % 2 != 0) {
            text += u"\uFEFF";
        }
        for (int n = 1 + static_cast<int>(random() % 24); n > 0; --n) {
            text += utf16_pieces[random() % std::size(utf16_pieces)];
        }
        std::string data = utf16_bytes(text, big_endian);
        if (random() % 4 == 0) {
            data += bytes("0D");  // an odd length: the last byte never makes a unit
        }
        const std::size_t room = 1 + random() % 12;
        const std::size_t step = 1 + random() % 16;
        expect_every_call_matches(inner, data, mode, room, step);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
