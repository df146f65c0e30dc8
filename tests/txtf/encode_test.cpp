#include "support.hpp"

#include "wk/txtf/encode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace wk::txtf;
using wk::txtf::mode_t;  // not the C runtime's mode_t
using txtf_test::bytes;
using txtf_test::facet_t;
using txtf_test::hex;
using txtf_test::state_word;

std::mbstate_t state_from(std::uint32_t word) {
    std::mbstate_t state{};
    conv_state_t(word).store(state);
    return state;
}

const std::wstring lone_high(1, static_cast<wchar_t>(0xD83D));
const std::wstring lone_low(1, static_cast<wchar_t>(0xDE00));

// State words below: detected 1 ANSI 2 UTF-8 3 UTF-16 4 UTF-32; mark 0x08
// written or found, 0x10 none; line end 0x20 CRLF 0x40 LF 0x60 CR 0x80 mixed;
// 0x100 little-endian, 0x200 big-endian.
TEST(EncodeTable, MarkLineEndAndByteOrderFollowModeAndState) {
    struct {
        const char* name;
        mode_t mode;
        std::uint32_t state_before;
        std::wstring text;
        const char* hex;
        std::uint32_t state_after;
    } const cases[] = {
        {"never decided: ANSI with CR LF", mode_t{}, 0, L"a\nb", "61 0D 0A 62", 0x21},
        {"UTF-8 mark first", encoding_utf8, 0, L"a", "EF BB BF 61", 0x08},
        {"UTF-8 without mark", encoding_utf8 | bom_absent, 0, L"a", "61", 0x10},
        {"CR dropped, mark before the line end", encoding_utf8, 0, L"\r\na", "EF BB BF 0D 0A 61", 0x28},
        {"mode LF", encoding_utf8 | bom_absent | newline_lf, 0, L"a\nb\n", "61 0A 62 0A", 0x50},
        {"mode CR", encoding_utf8 | bom_absent | newline_cr, 0, L"a\nb", "61 0D 62", 0x70},
        {"a CR-only file writes CR", mode_t{}, 0x72, L"a\nb", "61 0D 62", 0x72},
        {"a LF file overrides the mode", newline_crlf, 0x52, L"a\n", "61 0A", 0x52},
        {"mixed line ends write CR LF", mode_t{}, 0x92, L"a\n", "61 0D 0A", 0x92},
        {"a UTF-16 BE file writes on", mode_t{}, 0x22B, L"a\n", "00 61 00 0D 00 0A", 0x22B},
        {"UTF-16 BE pair", encoding_utf16 | byte_order_big_endian, 0, L"\U0001F600", "FE FF D8 3D DE 00", 0x08},
        {"UTF-16 little-endian recorded", encoding_utf16, 0, L"a", "FF FE 61 00", 0x108},
        {"UTF-32 LE", encoding_utf32, 0, L"a\U0001F600", "FF FE 00 00 61 00 00 00 00 F6 01 00", 0x108},
        {"UTF-32 BE", encoding_utf32 | byte_order_big_endian, 0, L"a", "00 00 FE FF 00 00 00 61", 0x08},
        {"UTF-16 BE line end", encoding_utf16 | byte_order_big_endian | bom_absent, 0, L"\r\n", "00 0D 00 0A", 0x30},
        {"UTF-8 lengths", encoding_utf8 | bom_absent, 0, L"A\u00E9\u4E2D\U0001F600", "41 C3 A9 E4 B8 AD F0 9F 98 80",
         0x10},
        {"noncharacters", encoding_utf8 | bom_absent, 0, L"\uFFFE\uFFFF\U0001FFFF", "EF BF BD EF BF BD EF BF BD", 0x10},
        {"lone low surrogate", encoding_utf8 | bom_absent, 0, lone_low + L"a", "EF BF BD 61", 0x10},
        {"high surrogate then A", encoding_utf8 | bom_absent, 0, lone_high + L"a", "EF BF BD 61", 0x10},
        {"a lone CR writes nothing", mode_t{}, 0, L"\r", "", 0x01},
        {"output clears after_cr", mode_t{}, 0x40000012, L"a", "61", 0x12},
    };
    for (const auto& c : cases) {
        const facet_t facet(c.mode, std::locale::classic(), 1);
        const auto encoded = txtf_test::encode(facet, c.text, state_from(c.state_before));
        EXPECT_EQ(c.hex, hex(encoded.data)) << c.name;
        EXPECT_EQ(c.state_after, state_word(encoded.state)) << std::hex << c.name;
    }
}

// A character either goes out whole or waits, with the state untouched.
TEST(EncodePartial, CharacterThatDoesNotFitWaitsWhole) {
    struct {
        const char* name;
        mode_t mode;
        std::wstring text;
        std::size_t room;
        std::ptrdiff_t consumed;
        const char* hex;
        std::uint32_t state_after;
    } const cases[] = {
        {"3-byte character into 2", encoding_utf8 | bom_absent, L"\u4E2D", 2, 0, "", 0},
        {"mark and character into 5", encoding_utf8, L"\u4E2D", 5, 0, "", 0},
        {"second character into 1", encoding_utf8 | bom_absent, L"ab", 1, 1, "61", 0x10},
        {"UTF-16 mark and unit into 3", encoding_utf16, L"a", 3, 0, "", 0},
        {"UTF-16 pair into 3", encoding_utf16 | bom_absent, L"\U0001F600", 3, 0, "", 0},
        {"ANSI CR LF into 1", encoding_ansi, L"a\n", 2, 1, "61", 0},
    };
    for (const auto& c : cases) {
        const facet_t facet(c.mode, std::locale::classic(), 1);
        const auto call = txtf_test::out_once(facet, c.text, c.room);
        EXPECT_EQ(std::codecvt_base::partial, call.result) << c.name;
        EXPECT_EQ(c.consumed, call.consumed) << c.name;
        EXPECT_EQ(c.hex, hex(call.produced)) << c.name;
        EXPECT_EQ(c.state_after, call.state) << std::hex << c.name;
    }
}

TEST(EncodeSurrogates, HighHalfAtTheEndWaitsForItsPartner) {
    const facet_t facet(encoding_utf8 | bom_absent, std::locale::classic(), 1);
    std::mbstate_t state{};
    char out[16];
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    char* unshift_next = nullptr;

    EXPECT_EQ(std::codecvt_base::partial,
              facet.out(state, lone_high.data(), lone_high.data() + 1, from_next, out, out + 16, to_next));
    EXPECT_EQ(lone_high.data() + 1, from_next);
    EXPECT_EQ(out, to_next);
    EXPECT_EQ(std::codecvt_base::error, facet.unshift(state, out, out + 16, unshift_next));
    EXPECT_EQ(out, unshift_next);

    EXPECT_EQ(std::codecvt_base::ok,
              facet.out(state, lone_low.data(), lone_low.data() + 1, from_next, out, out + 16, to_next));
    EXPECT_EQ("F0 9F 98 80", hex(std::string(out, to_next)));
    EXPECT_EQ(std::codecvt_base::ok, facet.unshift(state, out, out + 16, unshift_next));

    // A pending half followed by anything else is U+FFFD, and that unit is read by itself.
    facet.out(state, lone_high.data(), lone_high.data() + 1, from_next, out, out + 16, to_next);
    const std::wstring next = L"a";
    EXPECT_EQ(std::codecvt_base::ok, facet.out(state, next.data(), next.data() + 1, from_next, out, out + 16, to_next));
    EXPECT_EQ("EF BF BD 61", hex(std::string(out, to_next)));
}

TEST(EncodeAnsi, ReplacementCharOrNothing) {
    const inner_codecvt& inner = std::use_facet<inner_codecvt>(std::locale::classic());
    const char32_t missing[] = {0x0E01};  // Thai: in none of the code pages tested
    char out[4] = {};
    EXPECT_EQ(1, encode_ansi(inner, missing, out, out + 4, '?'));
    EXPECT_EQ('?', out[0]);
    EXPECT_EQ(0, encode_ansi(inner, missing, out, out + 4, '\0'));
    EXPECT_EQ(-1, encode_ansi(inner, missing, out, out, '?'));
}

// What a file gave is written back the same way, the mark excepted: the
// state records it as already there.
TEST(RoundTrip, DecodedTextWritesBackTheSameBytes) {
    struct {
        const char* file;
        const char* written_back;
    } const cases[] = {
        {"FE FF 00 61 00 0D 00 0A 00 62", "00 61 00 0D 00 0A 00 62"},
        {"FF FE 00 00 61 00 00 00 0A 00 00 00", "61 00 00 00 0A 00 00 00"},
        {"C3 A9 0D 62 0D", "C3 A9 0D 62 0D"},
        {"EF BB BF F0 9F 98 80 0D 0A 0D 0A", "F0 9F 98 80 0D 0A 0D 0A"},
        {"61 0A 62 0D 0A", "61 0D 0A 62 0D 0A"},  // mixed comes back as CR LF
    };
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    for (const auto& c : cases) {
        const auto decoded = txtf_test::decode_in_steps(facet, bytes(c.file), 64, 64);
        const auto encoded = txtf_test::encode(facet, decoded.text, decoded.state);
        EXPECT_EQ(c.written_back, hex(encoded.data)) << c.file;
    }
}

}  // namespace
