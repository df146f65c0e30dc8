// The facet reads the ANSI code page through whatever narrow facet its locale
// carries. The code pages that Wine offers read every ASCII byte as itself
// and every character as one unit, so the rules for the other cases run here
// against a small narrow facet of the test's own.
#include "files.hpp"
#include "support.hpp"

#include "wk/txtf/stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace wk::txtf;
using wk::txtf::mode_t;  // not the C runtime's mode_t
using namespace std::string_literals;
using txtf_test::bytes;
using txtf_test::facet_t;
using txtf_test::units;

// A narrow encoding with the oddities that real code pages have here and
// there: 5C reads as the yen sign, 7E is not in it, 81 leads a two-byte
// character, 90 is a shift byte that stands for no character, 91 is a
// character above U+FFFF, 92 a lone surrogate and 93 a character written with
// two units. Every other byte is its Latin-1 character.
class odd_code_page : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    explicit odd_code_page(int max_length)
        : std::codecvt<wchar_t, char, std::mbstate_t>(std::size_t{0}), max_length_(max_length) {}

protected:
    result do_in(std::mbstate_t&, const char* from, const char* from_end, const char*& from_next, wchar_t* to,
                 wchar_t* to_end, wchar_t*& to_next) const override {
        from_next = from;
        to_next = to;
        while (from_next != from_end) {
            const unsigned char b = static_cast<unsigned char>(*from_next);
            std::wstring units;
            int length = 1;
            switch (b) {
            case 0x5C:
                units = L"\u00A5";
                break;
            case 0x7E:
                return error;
            case 0x81:
                if (from_end - from_next < 2) {
                    return partial;
                }
                units = L"\u3000";
                length = 2;
                break;
            case 0x90:
                break;
            case 0x91:
                units = L"\U0001F600";
                break;
            case 0x92:
                units = std::wstring(1, static_cast<wchar_t>(0xD800));
                break;
            case 0x93:
                units = L"AB";
                break;
            default:
                units = std::wstring(1, static_cast<wchar_t>(b));
            }
            if (to_end - to_next < static_cast<std::ptrdiff_t>(units.size())) {
                return partial;
            }
            to_next = std::copy(units.begin(), units.end(), to_next);
            from_next += length;
        }
        return ok;
    }
    int do_max_length() const noexcept override { return max_length_; }
    int do_encoding() const noexcept override { return 3; }

private:
    int max_length_;
};

std::locale with_odd_code_page(int max_length) {
    return std::locale(std::locale::classic(), new odd_code_page(max_length));
}

TEST(NarrowFacet, TheCodePageReadsTheBytesItHas) {
    const txtf_test::decode_case cases[] = {
        // An ASCII byte that the code page reads otherwise fixes it.
        {"ASCII read otherwise", mode_t{}, "61 5C 62", L"a\u00A5b", detected_t::ansi, newline_seen_t::none},
        // An ASCII byte that the code page lacks fixes UTF-8.
        {"ASCII the code page lacks", mode_t{}, "61 7E C0 80", L"a~\0"s, detected_t::utf8, newline_seen_t::none},
        {"two-byte character", mode_t{}, "81 40 61", L"\u3000a", detected_t::ansi, newline_seen_t::none},
        {"a shift byte gives nothing", mode_t{}, "90 41", L"A", detected_t::ansi, newline_seen_t::none},
        {"a pair of units is one character", encoding_ansi, "91 0D 0A", L"\U0001F600\n", detected_t::unknown,
         newline_seen_t::crlf},
        {"a lone surrogate", encoding_ansi, "92 41", L"\uFFFDA", detected_t::unknown, newline_seen_t::none},
        {"two units: the first", encoding_ansi, "93 93", L"AA", detected_t::unknown, newline_seen_t::none},
        {"missing byte once ANSI is fixed", encoding_ansi, "41 7E 42", L"A\uFFFDB", detected_t::unknown,
         newline_seen_t::none},
        // A CR followed by no character is a line end of its own: the LF after it is another.
        {"CR, nothing, LF", encoding_ansi, "61 0D 90 0A", L"a\n\n", detected_t::unknown, newline_seen_t::mixed},
    };
    const std::locale locale = with_odd_code_page(2);
    for (const auto& c : cases) {
        const facet_t facet(c.mode, locale, 1);
        for (std::size_t room : {1u, 64u}) {
            for (std::size_t step : {1u, 64u}) {
                txtf_test::expect_decodes(facet, c, room, step);
            }
        }
    }
}

// The code page's longest character and fixed width carry into the facet's.
TEST(NarrowFacet, LongCharactersOfTheCodePageSetTheMaxLength) {
    struct {
        mode_t mode;
        int max_length;
        int encoding;
    } const cases[] = {
        {mode_t{}, 14, -1},      {bom_absent | newline_lf, 14, 0},
        {encoding_ansi, 14, -1}, {encoding_ansi | newline_cr, 7, 3},
        {encoding_utf8, 9, -1},
    };
    const std::locale locale = with_odd_code_page(7);
    for (const auto& c : cases) {
        const facet_t facet(c.mode, locale, 1);
        EXPECT_EQ(c.max_length, facet.max_length()) << std::hex << c.mode;
        EXPECT_EQ(c.encoding, facet.encoding()) << std::hex << c.mode;
    }
}

using NarrowFacetStream = txtf_test::FileTest;

// The facet that imbue_codecvt gives a stream reads ANSI through the narrow
// facet of the stream's own locale, not the global one.
TEST_F(NarrowFacetStream, ImbuedFacetKeepsTheStreamsCodePage) {
    const auto path = write_file(L"odd.txt", bytes("61 5C 62 0D 0A 81 40"));
    std::wifstream stream;
    stream.imbue(with_odd_code_page(2));
    stream.open(path, std::ios::in | std::ios::binary);
    ASSERT_TRUE(stream.is_open());
    wk::txtf::details::imbue_codecvt(stream);
    const std::wstring text{std::istreambuf_iterator<wchar_t>(stream), std::istreambuf_iterator<wchar_t>()};
    EXPECT_EQ(units(L"a\u00A5b\n\u3000"), units(text));
}

}  // namespace
