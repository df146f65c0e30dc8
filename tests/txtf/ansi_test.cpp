// The ANSI side of the facet, run once per registered locale: each table row
// belongs to one ANSI code page, and a run takes the rows of its own.
#include "files.hpp"
#include "support.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace wk::txtf;
using wk::txtf::mode_t;  // not the C runtime's mode_t
using txtf_test::bytes;
using txtf_test::facet_t;
using txtf_test::hex;
using txtf_test::units;

struct ansi_file {
    UINT code_page;
    const char* hex;
    std::wstring text;
    bool decided;  // whether the bytes fix the ANSI code page (else UTF-8 or still open)
};

const ansi_file ansi_files[] = {
    {1252, "E9 74 65", L"\u00E9te", true},
    {1252, "EF BF BD", L"\u00EF\u00BF\u00BD", true},  // an encoded U+FFFD counts as invalid UTF-8
    {1252, "61 C0 80", L"a\u00C0\u20AC", true},       // overlong UTF-8 is invalid too
    {1252, "63 61 66 E9 0D 0A 6E 61 EF 76 65", L"caf\u00E9\nna\u00EFve", true},
    {1252, "C3 A9 74 65", L"\u00E9te", false},  // valid UTF-8 wins over the ANSI reading
    {1251, "E9 74 65", L"\u0439te", true},
    {1251, "EF BF BD", L"\u043F\u0457\u0405", true},
    {1251, "61 C0 80", L"a\u0410\u0402", true},
    {1251, "CF F0 E8 E2 E5 F2 0D 0A", L"\u041F\u0440\u0438\u0432\u0435\u0442\n", true},
    {932, "E9 74 65", L"\u9A01e", true},  // a double-byte character
    {932, "61 82 A0 62", L"a\u3042b", true},
    {932, "82 B1 82 F1 82 C9 82 BF 82 CD 0D 0A", L"\u3053\u3093\u306B\u3061\u306F\n", true},
};

std::vector<ansi_file> files_of_this_code_page() {
    std::vector<ansi_file> rows;
    for (const ansi_file& file : ansi_files) {
        if (file.code_page == GetACP()) {
            rows.push_back(file);
        }
    }
    return rows;
}

TEST(AnsiCodePage, TablesCoverTheCodePageOfThisRun) {
    std::printf("ANSI code page %u\n", GetACP());
    EXPECT_FALSE(files_of_this_code_page().empty()) << "no rows for code page " << GetACP();
}

TEST(AnsiDecode, FirstNonAsciiCharacterDecides) {
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    for (const ansi_file& file : files_of_this_code_page()) {
        for (std::size_t room : {1u, 2u, 256u}) {
            for (std::size_t step : {1u, 256u}) {
                SCOPED_TRACE(::testing::Message() << file.hex << ", room " << room << ", step " << step);
                const auto decoded = txtf_test::decode_in_steps(facet, bytes(file.hex), room, step);
                EXPECT_EQ(units(file.text), units(decoded.text));
                EXPECT_EQ(0u, decoded.left_over);
                const detected_t detected = conv_state_t::load(decoded.state).detected();
                EXPECT_EQ(file.decided, detected == detected_t::ansi);
            }
        }
    }
}

// A state that read an ANSI file writes the same bytes back.
TEST(AnsiRoundTrip, DecodedTextWritesBackTheSameBytes) {
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    for (const ansi_file& file : files_of_this_code_page()) {
        if (!file.decided) {
            continue;
        }
        const auto decoded = txtf_test::decode_in_steps(facet, bytes(file.hex), 256, 256);
        EXPECT_EQ(file.hex, hex(txtf_test::encode(facet, decoded.text, decoded.state).data));
    }
}

TEST(AnsiDecode, DoubleByteLeadWaitsForItsTrailByte) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "needs a double-byte code page";
    }
    const facet_t facet(mode_t{}, std::locale::classic(), 1);
    const auto call = txtf_test::in_once(facet, bytes("61 82"), 4);
    EXPECT_EQ(std::codecvt_base::partial, call.result);
    EXPECT_EQ(1, call.consumed);
    EXPECT_EQ(L"a", call.produced);
}

TEST(AnsiEncode, MissingCharactersBecomeQuestionMarks) {
    struct {
        UINT code_page;
        std::wstring text;
        const char* hex;
    } const cases[] = {
        {1252, L"caf\u00E9\n", "63 61 66 E9 0D 0A"},
        {1252, L"\u0416\u4E2D\U0001F600", "3F 3F 3F"},
        {1251, L"\u0416\n", "C6 0D 0A"},
        {1251, L"\u4E2D\U0001F600", "3F 3F"},
        {932, L"\u3042\u0416\n", "82 A0 84 47 0D 0A"},
        {932, L"\u0E01\U0001F600", "3F 3F"},
    };
    const facet_t facet(encoding_ansi, std::locale::classic(), 1);
    int rows = 0;
    for (const auto& c : cases) {
        if (c.code_page != GetACP()) {
            continue;
        }
        ++rows;
        EXPECT_EQ(c.hex, hex(txtf_test::encode(facet, c.text).data)) << c.code_page;
    }
    EXPECT_NE(0, rows);
}

TEST(AnsiEncode, DoubleByteCharacterWaitsForRoomForBothBytes) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "needs a double-byte code page";
    }
    const facet_t facet(encoding_ansi, std::locale::classic(), 1);
    const auto call = txtf_test::out_once(facet, L"a\u3042", 2);
    EXPECT_EQ(std::codecvt_base::partial, call.result);
    EXPECT_EQ(1, call.consumed);
    EXPECT_EQ("61", hex(call.produced));
}

using AnsiStream = txtf_test::FileTest;

TEST_F(AnsiStream, FileInTheCodePageReadsThroughTheStream) {
    for (const ansi_file& file : files_of_this_code_page()) {
        const auto path = write_file(L"ansi.txt", bytes(file.hex));
        std::wstring all;
        for (const std::wstring& line : txtf_test::read_lines(path)) {
            all += line + L"\n";
        }
        std::wstring expected = file.text;
        if (expected.empty() || expected.back() != L'\n') {
            expected += L"\n";
        }
        EXPECT_EQ(units(expected), units(all)) << file.hex;
    }
}

}  // namespace
