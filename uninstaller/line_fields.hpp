#pragma once
// The fields of one line, read as formatted input of a wide string stream in
// the same locale reads them, but without the stream's cost per field: white
// space before each field skipped as the locale's wide classification has
// it, integers by the standard number parser with the locale's punctuation
// (a sign, a "0x" prefix in hexadecimal, failure beyond 32 bits), one
// character, or a word up to the next white space. As in a stream, once a
// field fails every later one fails too, and a field that reaches the end of
// the line leaves no position behind it.

#include "uninstaller/white_space.hpp"

#include <cstddef>
#include <cstdint>
#include <ios>
#include <locale>
#include <string>
#include <string_view>

class line_fields {
public:
    // The locale and the white space (of that locale) must outlive this
    // object.
    line_fields(const std::locale& locale, const white_space& space);
    line_fields(const line_fields&) = delete;
    line_fields& operator=(const line_fields&) = delete;

    // Starts over at the beginning of the line, which must outlive the reads.
    void load(std::wstring_view line);

    bool read_decimal(std::int32_t& value) { return read_integer(std::ios_base::dec, value); }
    bool read_hexadecimal(std::int32_t& value) { return read_integer(std::ios_base::hex, value); }
    bool read_char(wchar_t& unit);
    bool read_word(std::wstring_view& word);

    // Where the next field starts, as an offset into the line; npos once a
    // field has failed or has reached the end of the line.
    std::size_t position() const;

private:
    using number_parser = std::num_get<wchar_t, const wchar_t*>;

    bool read_integer(std::ios_base::fmtflags base, std::int32_t& value);
    // Skips white space; false, and failed, when the line ends first.
    bool skip_space();

    const white_space& space_;
    // The standard parser over plain characters, with the locale's
    // punctuation, and the format state it reads the base from.
    const std::locale numbers_;
    const number_parser& parser_;
    std::wios format_;
    std::wstring_view line_;
    std::size_t next_ = 0;
    bool failed_ = false;
    bool at_end_ = false;
};
