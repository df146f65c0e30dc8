#include "support.hpp"

#include "wk/txtf/mode.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace wk::txtf;
using wk::txtf::mode_t;  // not the C runtime's mode_t
using txtf_test::facet_t;

const inner_codecvt& classic_inner() {
    return std::use_facet<inner_codecvt>(std::locale::classic());
}

TEST(NormalizeMode, KeepsValidFieldsAndResetsInvalidOnes) {
    struct {
        std::uint32_t in, out;
    } const cases[] = {
        {0x000, 0x000},
        {0x001, 0x001},
        {0x002, 0x002},
        {0x004, 0x004},
        {0x003, 0x000},  // no such encoding
        {0x00F, 0x000},
        {0x008, 0x028},  // ANSI never has a mark
        {0x018, 0x028},
        {0x010, 0x010},
        {0x020, 0x020},
        {0x031, 0x001},  // both mark bits
        {0x040, 0x040},
        {0x080, 0x080},
        {0x100, 0x100},
        {0x0C0, 0x000},  // two line ends at once
        {0x1C0, 0x000},
        {0x400, 0x400},
        {0x800, 0x800},
        {0xC00, 0x000},
        {0x200 | 0x1000 | 0x80000000, 0x200 | 0x1000 | 0x80000000},  // bits outside the fields pass
        {0xCF1, 0x001},                                              // only the encoding survives
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, normalize_mode(static_cast<mode_t>(c.in))) << std::hex << c.in;
    }
}

TEST(ModeLimits, MaxLengthAndEncodingFollowTheMode) {
    const inner_codecvt& inner = classic_inner();
    const int ansi = inner.max_length();
    const int twice = 2 * ansi;
    struct {
        mode_t mode;
        int max_length;
        int encoding;
    } const cases[] = {
        {mode_t{}, std::max(12, twice), -1},
        {bom_absent, std::max(8, twice), -1},
        {newline_lf, std::max(9, twice), -1},
        {newline_cr | bom_absent, std::max(6, twice), 0},
        {newline_crlf | bom_absent, std::max(8, twice), 0},
        {encoding_utf8, 9, -1},
        {encoding_utf8 | bom_absent | newline_lf, 6, 0},
        {encoding_utf16, 6, -1},
        {encoding_utf16 | bom_absent | newline_cr, 4, 0},
        {encoding_utf32, 12, -1},
        {encoding_utf32 | bom_absent, 8, -1},
        {encoding_utf32 | newline_lf, 8, -1},
        {encoding_utf32 | bom_absent | newline_lf, 4, 4},
        {encoding_utf32 | bom_absent | newline_crlf, 8, 0},
        {encoding_ansi, 2 * ansi, -1},
        {encoding_ansi | newline_lf, ansi, inner.encoding()},
        {encoding_ansi | newline_crlf, 2 * ansi, 0},
    };
    for (const auto& c : cases) {
        const facet_t facet(c.mode, std::locale::classic(), 1);
        EXPECT_EQ(c.max_length, facet.max_length()) << std::hex << c.mode;
        EXPECT_EQ(c.encoding, facet.encoding()) << std::hex << c.mode;
        EXPECT_FALSE(facet.always_noconv());
    }
}

TEST(ConvState, FieldsSitAtTheirBits) {
    conv_state_t state;
    state.set_detected(detected_t::utf32);
    state.set_bom_seen(bom_seen_t::absent);
    state.set_newline_seen(newline_seen_t::mixed);
    state.set_byte_order(byte_order_t::big_endian);
    state.set_pending(0x3FF);
    state.set_after_cr(true);
    EXPECT_EQ(4u | 2u << 3 | 4u << 5 | 2u << 8 | 1u << 10 | 0x3FFu << 12 | 1u << 30, state.word());

    state.clear_pending();
    state.set_after_cr(false);
    EXPECT_EQ(4u | 2u << 3 | 4u << 5 | 2u << 8, state.word());
}

TEST(ConvState, DecodingLeavesTheDocumentedWordInTheStreamState) {
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    struct {
        const char* hex;
        std::uint32_t word;
    } const cases[] = {
        // UTF-16 (3), mark found (0x08), CRLF (1 << 5), big-endian (2 << 8)
        {"FE FF 00 61 00 0D 00 0A", 0x22B},
        // UTF-32 (4), mark, LF (2 << 5), little-endian (1 << 8)
        {"FF FE 00 00 0A 00 00 00", 0x14C},
        // UTF-8 (2), no mark (0x10), a CR still waiting for its LF (1 << 30)
        {"C3 A9 0D", 0x40000012},
    };
    for (const auto& c : cases) {
        const auto decoded = txtf_test::decode_in_steps(facet, txtf_test::bytes(c.hex), 64, 64);
        EXPECT_EQ(c.word, txtf_test::state_word(decoded.state)) << c.hex;
    }
}

}  // namespace
