#pragma once
// Shared by the text-file facet tests: bytes written as hex, and drivers that
// feed a facet the way a file buffer does.

#include "wk/txtf/codecvt.hpp"

#include <cstddef>
#include <cstdint>
#include <cwchar>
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

struct decoded_text {
    std::wstring text;
    std::mbstate_t state;
    std::size_t left_over;  // bytes that were never consumed
};

// Converts data as a file buffer does: at most in_step more bytes are offered
// per call, the output has room for out_room units, and unconsumed bytes are
// offered again with the next call. Stops when a call with every byte offered
// makes no progress.
decoded_text decode_in_steps(const facet_t& facet, std::string_view data, std::size_t out_room,
                             std::size_t in_step, std::mbstate_t state = {});

struct encoded_bytes {
    std::string data;
    std::mbstate_t state;
};

// Converts text with one out() call into room enough for everything.
encoded_bytes encode(const facet_t& facet, std::wstring_view text, std::mbstate_t state = {});

}  // namespace txtf_test
