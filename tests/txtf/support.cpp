#include "support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace txtf_test {

std::string bytes(std::string_view hex) {
    std::string data;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        data.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return data;
}

std::string hex(std::string_view data) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : data) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

std::string units(std::wstring_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (wchar_t unit : text) {
        if (!out.empty()) {
            out += ' ';
        }
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += digits[(unit >> shift) & 0xF];
        }
    }
    return out;
}

std::uint32_t state_word(const std::mbstate_t& state) {
    std::uint32_t word;
    std::memcpy(&word, &state, sizeof word);
    return word;
}

call_result<std::wstring> in_once(const facet_t& facet, std::string_view data, std::size_t out_room,
                                  std::uint32_t state) {
    std::mbstate_t mbstate{};
    wk::txtf::conv_state_t(state).store(mbstate);
    std::wstring out(out_room, L'\0');
    const char* from_next = nullptr;
    wchar_t* to_next = nullptr;
    const auto result = facet.in(mbstate, data.data(), data.data() + data.size(), from_next, out.data(),
                                 out.data() + out.size(), to_next);
    out.resize(static_cast<std::size_t>(to_next - out.data()));
    return {result, from_next - data.data(), out, state_word(mbstate)};
}

call_result<std::string> out_once(const facet_t& facet, std::wstring_view text, std::size_t out_room,
                                  std::uint32_t state) {
    std::mbstate_t mbstate{};
    wk::txtf::conv_state_t(state).store(mbstate);
    std::string out(out_room, '\0');
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    const auto result = facet.out(mbstate, text.data(), text.data() + text.size(), from_next, out.data(),
                                  out.data() + out.size(), to_next);
    out.resize(static_cast<std::size_t>(to_next - out.data()));
    return {result, from_next - text.data(), out, state_word(mbstate)};
}

decoded_text decode_in_steps(const facet_t& facet, std::string_view data, std::size_t out_room, std::size_t in_step,
                             std::mbstate_t state) {
    decoded_text result{{}, state, 0};
    std::string offered;
    std::size_t fed = 0;
    std::vector<wchar_t> out(out_room);
    for (;;) {
        const std::size_t take = std::min(in_step, data.size() - fed);
        offered.append(data.substr(fed, take));
        fed += take;
        const char* from_next = nullptr;
        wchar_t* to_next = nullptr;
        facet.in(result.state, offered.data(), offered.data() + offered.size(), from_next, out.data(),
                 out.data() + out.size(), to_next);
        const std::size_t consumed = static_cast<std::size_t>(from_next - offered.data());
        result.text.append(out.data(), to_next);
        offered.erase(0, consumed);
        if (fed == data.size() && consumed == 0 && to_next == out.data()) {
            break;
        }
    }
    result.left_over = offered.size();
    return result;
}

void expect_decodes(const facet_t& facet, const decode_case& c, std::size_t out_room, std::size_t in_step) {
    SCOPED_TRACE(::testing::Message() << c.name << ", room " << out_room << ", step " << in_step);
    const decoded_text decoded = decode_in_steps(facet, bytes(c.hex), out_room, in_step);
    EXPECT_EQ(units(c.text), units(decoded.text));
    EXPECT_EQ(0u, decoded.left_over);
    const auto state = wk::txtf::conv_state_t::load(decoded.state);
    EXPECT_EQ(c.detected, state.detected());
    EXPECT_EQ(c.newline, state.newline_seen());
    EXPECT_EQ(0u, state.pending_count());
}

encoded_bytes encode(const facet_t& facet, std::wstring_view text, std::mbstate_t state) {
    std::vector<char> out(16 * text.size() + 16);
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    facet.out(state, text.data(), text.data() + text.size(), from_next, out.data(), out.data() + out.size(), to_next);
    return {std::string(out.data(), to_next), state};
}

}  // namespace txtf_test
