#pragma once
// Shared by the text-file facet tests: bytes written as hex, and drivers that
// feed a facet the way a file buffer does.

#include "wk/txtf/codecvt.hpp"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <locale>
#include <string>
#include <string_view>

namespace txtf_test {

using facet_t = wk::txtf::codecvt<wchar_t>;

// "EF BB BF 61" -> the four bytes.
std::string bytes(std::string_view hex);
// The bytes back as "EF BB BF 61", for readable failures.
std::string hex(std::string_view data);
// UTF-16 units as "0061 00E9", for readable failures.
std::string units(std::wstring_view text);

std::uint32_t state_word(const std::mbstate_t& state);

// The UTF-16 units as the bytes of a file in that byte order.
template <class Units>
std::string utf16_bytes(const Units& text, bool big_endian) {
    std::string data;
    for (const auto unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        data += big_endian ? high : low;
        data += big_endian ? low : high;
    }
    return data;
}

// What one in() or out() call made of everything it was offered.
template <class Produced>
struct call_result {
    std::codecvt_base::result result;
    std::ptrdiff_t consumed;
    Produced produced;
    std::uint32_t state;
};

// One in() call over all of data, from the state word, into room for
// out_room units.
call_result<std::wstring> in_once(const facet_t& facet, std::string_view data, std::size_t out_room,
                                  std::uint32_t state = 0);
// One out() call over all of text, from the state word, into room for
// out_room bytes.
call_result<std::string> out_once(const facet_t& facet, std::wstring_view text, std::size_t out_room,
                                  std::uint32_t state = 0);

struct decoded_text {
    std::wstring text;
    std::mbstate_t state;
    std::size_t left_over;  // bytes that were never consumed
};

// Converts data as a file buffer does: at most in_step more bytes are offered
// per call, the output has room for out_room units, and unconsumed bytes are
// offered again with the next call. Stops when a call with every byte offered
// makes no progress.
decoded_text decode_in_steps(const facet_t& facet, std::string_view data, std::size_t out_room, std::size_t in_step,
                             std::mbstate_t state = {});

// Bytes of a file and what the facet makes of them once they are all read.
struct decode_case {
    const char* name;
    wk::txtf::mode_t mode;
    const char* hex;
    std::wstring text;
    wk::txtf::detected_t detected;
    wk::txtf::newline_seen_t newline;
};

// Decodes the case's bytes with decode_in_steps and checks that every byte
// was taken, with the case's text, detected encoding and line ends, and
// nothing pending.
void expect_decodes(const facet_t& facet, const decode_case& c, std::size_t out_room, std::size_t in_step);

struct encoded_bytes {
    std::string data;
    std::mbstate_t state;
};

// Converts text with one out() call into room enough for everything.
encoded_bytes encode(const facet_t& facet, std::wstring_view text, std::mbstate_t state = {});

}  // namespace txtf_test
