#include "files.hpp"
#include "support.hpp"

#include "wk/txtf/stream.hpp"

#include "testkit/second_process.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using txtf_test::bytes;
using txtf_test::FileTest;
using txtf_test::read_lines;
using txtf_test::units;
using txtf_test::utf16_bytes;

// The text of the files below, as the stream gives it.
const std::wstring text = L"Zeile \u00E9t\u00E9 \u4E2D\u6587 \U0001F600\nline 2\n\nend \u00E0";

std::string utf32_bytes(const std::wstring& s, bool big_endian) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = static_cast<char16_t>(s[i]);
        if (c >= 0xD800 && c <= 0xDBFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(s[++i]) - 0xDC00);
        }
        for (int k = 0; k < 4; ++k) {
            const int shift = 8 * (big_endian ? 3 - k : k);
            out += static_cast<char>((c >> shift) & 0xFF);
        }
    }
    return out;
}

std::string utf8_bytes(const std::wstring& s) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The text with its line ends as they stand on disk.
std::wstring with_crlf(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
        out += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    }
    return out;
}

struct encoded_file {
    const wchar_t* name;
    std::string content;
};

std::vector<encoded_file> every_encoding() {
    const std::wstring disk = with_crlf(text);
    return {
        {L"utf8_mark.txt", bytes("EF BB BF") + utf8_bytes(disk)},
        {L"utf8.txt", utf8_bytes(disk)},
        {L"utf16le.txt", bytes("FF FE") + utf16_bytes(disk, false)},
        {L"utf16be.txt", bytes("FE FF") + utf16_bytes(disk, true)},
        {L"utf32le.txt", bytes("FF FE 00 00") + utf32_bytes(disk, false)},
        {L"utf32be.txt", bytes("00 00 FE FF") + utf32_bytes(disk, true)},
    };
}

std::wstring read_all(std::wistream& stream) {
    return std::wstring(std::istreambuf_iterator<wchar_t>(stream), std::istreambuf_iterator<wchar_t>());
}

using TextStream = FileTest;

TEST_F(TextStream, EveryEncodingGivesTheSameUnits) {
    const std::vector<std::wstring> lines = {L"Zeile \u00E9t\u00E9 \u4E2D\u6587 \U0001F600", L"line 2", L"",
                                             L"end \u00E0"};
    for (const encoded_file& file : every_encoding()) {
        SCOPED_TRACE(::testing::Message() << file.content.size() << " bytes");
        const auto path = write_file(file.name, file.content);
        EXPECT_EQ(lines, read_lines(path));

        wk::txtf::wifstream stream(path);
        EXPECT_EQ(units(text), units(read_all(stream)));
    }
}

// A buffer of one character: the facet gets one unit of room at a time and
// the buffer hands back whatever it did not consume.
TEST_F(TextStream, UnbufferedStandardStreamGivesTheSameUnits) {
    for (const encoded_file& file : every_encoding()) {
        const auto path = write_file(file.name, file.content);
        std::wifstream stream;
        stream.rdbuf()->pubsetbuf(nullptr, 0);
        stream.open(path, std::ios::in | std::ios::binary);
        ASSERT_TRUE(stream.is_open());
        wk::txtf::details::imbue_codecvt(stream);
        EXPECT_EQ(units(text), units(read_all(stream))) << file.content.size() << " bytes";
    }
}

TEST_F(TextStream, LongFileCrossesManyBuffers) {
    std::wstring line = L"\u00E9\u4E2D\U0001F600";
    while (line.size() < 300) {
        line += L"abcdefghij";
    }
    std::wstring expected;
    for (int i = 0; i < 200; ++i) {
        expected += line + L"\n";
    }
    const auto path = write_file(L"long.txt", utf8_bytes(with_crlf(expected)));
    wk::txtf::wifstream stream(path);
    EXPECT_EQ(units(expected), units(read_all(stream)));
}

TEST_F(TextStream, MissingFileFailsQuietly) {
    wk::txtf::wifstream stream(folder_ / L"missing.txt");
    EXPECT_FALSE(stream.is_open());
    EXPECT_TRUE(stream.fail());
    std::wstring line;
    EXPECT_FALSE(std::getline(stream, line));
}

TEST_F(TextStream, EmptyFileGivesNoLines) {
    EXPECT_TRUE(read_lines(write_file(L"empty.txt", "")).empty());
    EXPECT_TRUE(read_lines(write_file(L"mark_only.txt", bytes("EF BB BF"))).empty());
    // FF FE could still begin the UTF-32 mark when the file ends.
    EXPECT_TRUE(read_lines(write_file(L"utf16_mark_only.txt", bytes("FF FE"))).empty());
}

// The stream drops bytes that are still waiting for the rest of their
// sequence when the file ends; what came before is delivered.
TEST_F(TextStream, IncompleteLastSequenceIsDropped) {
    const auto path = write_file(L"cut.txt", bytes("61 62 0D 0A C3 A9 0D 0A E2 82"));
    wk::txtf::wifstream stream(path);
    std::wstring line;
    ASSERT_TRUE(std::getline(stream, line));
    EXPECT_EQ(L"ab", line);
    ASSERT_TRUE(std::getline(stream, line));
    EXPECT_EQ(L"\u00E9", line);
    EXPECT_FALSE(std::getline(stream, line));
}

TEST_F(TextStream, ImbueKeepsAFacetThatIsAlreadyThere) {
    const auto path = write_file(L"a.txt", "a");
    wk::txtf::wifstream stream(path);
    using std_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;
    const std_codecvt* const facet = &std::use_facet<std_codecvt>(stream.getloc());
    EXPECT_NE(nullptr, dynamic_cast<const wk::txtf::codecvt<wchar_t>*>(facet));
    wk::txtf::details::imbue_codecvt(stream);
    EXPECT_EQ(facet, &std::use_facet<std_codecvt>(stream.getloc()));
}

// What another process may do with the file while the stream has it open.
DWORD probe_open(const std::filesystem::path& file, const wchar_t* access) {
    const wk_test::second_process probe(L"txtf_open_probe.exe", std::wstring(access) + L" \"" + file.wstring() + L"\"");
    return probe.started() ? probe.wait() : STILL_ACTIVE;
}

TEST_F(TextStream, OtherProcessesMayReadButNotWrite) {
    const auto path = write_file(L"shared.txt", "abc");
    {
        wk::txtf::wifstream stream(path);
        ASSERT_TRUE(stream.is_open());
        EXPECT_EQ(DWORD{ERROR_SUCCESS}, probe_open(path, L"read"));
        EXPECT_EQ(DWORD{ERROR_SHARING_VIOLATION}, probe_open(path, L"write"));
        std::wstring line;
        EXPECT_TRUE(std::getline(stream, line));
        EXPECT_EQ(L"abc", line);
    }
    EXPECT_EQ(DWORD{ERROR_SUCCESS}, probe_open(path, L"write"));
}

}  // namespace
