/*
 * Implements the ANSI code-page facet by passing each whole range to MultiByteToWideChar or
 * WideCharToMultiByte in one call. wide_to_ansi drives the facet's out over one buffer sized for
 * the worst case. No state passes between calls, so unshift writes nothing. length finds character
 * boundaries by converting prefixes and suffixes through read_bytes.
 */
#include "wk/l10n/code_page.hpp"

#include <algorithm>
#include <climits>

namespace wk {
namespace details {
namespace {

// Output room as the int the Win32 conversion functions take; a larger
// range is simply offered in part, which only makes the room smaller.
int room(std::ptrdiff_t size) {
    // Clamping to INT_MAX keeps the cast from turning a huge output range into a negative or small
    // count.
    return static_cast<int>(std::min<std::ptrdiff_t>(size, INT_MAX));
}

// The UTF-16 text that MultiByteToWideChar reads from the bytes; empty when
// they do not convert.
std::wstring read_bytes(UINT code_page, const char* bytes, std::size_t size) {
    if (size == 0 || size > INT_MAX) {
        return {};
    }
    const int count = static_cast<int>(size);
    // This first call has no output buffer, so it only reports how many units are needed; zero
    // means failure and leaves the string empty.
    const int units = MultiByteToWideChar(code_page, MB_PRECOMPOSED, bytes, count, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    if (units > 0) {
        MultiByteToWideChar(code_page, MB_PRECOMPOSED, bytes, count, text.data(), units);
    }
    return text;
}

}  // namespace

bool w2a_codecvt::do_always_noconv() const noexcept {
    return false;
}

int w2a_codecvt::do_max_length() const noexcept {
    CPINFO info{};
    // MaxCharSize is the longest byte sequence of one character in the code page; 5 is used when
    // the code page cannot be queried.
    return GetCPInfo(code_page_, &info) ? static_cast<int>(info.MaxCharSize) : 5;
}

int w2a_codecvt::do_encoding() const noexcept {
    return 0;
}

w2a_codecvt::result w2a_codecvt::do_in(state_type&, const extern_type* from, const extern_type* from_end,
                                       const extern_type*& from_next, intern_type* to, intern_type* to_end,
                                       intern_type*& to_next) const {
    from_next = from_end;
    to_next = to;
    if (from == from_end) {
        return ok;
    }
    // An empty output would turn the call into a size query.
    if (to == to_end || from_end - from > INT_MAX) {
        return error;
    }
    // The whole input goes in one call, so output that is too small makes the function return 0,
    // and the caller gets error rather than a partial result.
    const int written =
        MultiByteToWideChar(code_page_, MB_PRECOMPOSED, from, static_cast<int>(from_end - from), to, room(to_end - to));
    if (written == 0) {
        return error;
    }
    to_next = to + written;
    return ok;
}

w2a_codecvt::result w2a_codecvt::do_out(state_type&, const intern_type* from, const intern_type* from_end,
                                        const intern_type*& from_next, extern_type* to, extern_type* to_end,
                                        extern_type*& to_next) const {
    from_next = from_end;
    to_next = to;
    if (from == from_end) {
        return ok;
    }
    if (to == to_end || from_end - from > INT_MAX) {
        return error;
    }
    const int written = WideCharToMultiByte(code_page_, WC_NO_BEST_FIT_CHARS, from, static_cast<int>(from_end - from),
                                            to, room(to_end - to), nullptr, nullptr);
    if (written == 0) {
        return error;
    }
    to_next = to + written;
    return ok;
}

w2a_codecvt::result w2a_codecvt::do_unshift(state_type&, extern_type* to, extern_type*, extern_type*& to_next) const {
    // No shift state is kept, so there is nothing to write back.
    to_next = to;
    return ok;
}

// A cut between two characters leaves both halves reading as they read
// within the whole; a cut inside a multi-byte character does not.
int w2a_codecvt::do_length(state_type&, const extern_type* from, const extern_type* from_end, std::size_t max) const {
    const auto size = static_cast<std::size_t>(from_end - from);
    const std::wstring whole = read_bytes(code_page_, from, size);
    if (whole.empty()) {
        return 0;
    }
    std::size_t length = 0;
    // Take max 1 and bytes made of a single-byte character followed by a two-byte character. Cut 1
    // decodes to one unit and the rest to the other, so cut 1 is kept. At cut 3 the head decodes
    // to two units and the loop stops, so the result is the last matching cut before that. Each
    // cut converts twice.
    for (std::size_t cut = 1; cut <= size; ++cut) {
        const std::wstring head = read_bytes(code_page_, from, cut);
        if (head.size() > max) {
            break;
        }
        if (head + read_bytes(code_page_, from + cut, size - cut) == whole) {
            length = cut;
        }
    }
    return static_cast<int>(length);
}

}  // namespace details

std::string wide_to_ansi(std::wstring_view text) {
    std::string result;
    if (text.empty()) {
        return result;
    }
    const details::w2a_codecvt facet;
    const auto max_length = static_cast<std::size_t>(facet.max_length());
    // This limit keeps the buffer size, max_length times the length, within the int range that
    // WideCharToMultiByte takes; longer text gives an empty result.
    if (text.size() > 0x7FFFFFFFu / max_length) {
        return result;
    }
    // For example, three units in a code page whose MaxCharSize is 2 get 6 bytes, and the size is
    // then cut back to what was written.
    result.resize(max_length * text.size());
    std::mbstate_t state{};
    const wchar_t* from_next = nullptr;
    char* to_next = nullptr;
    const auto converted = facet.out(state, text.data(), text.data() + text.size(), from_next, result.data(),
                                     result.data() + result.size(), to_next);
    result.resize(converted == std::codecvt_base::ok ? static_cast<std::size_t>(to_next - result.data()) : 0);
    return result;
}

}  // namespace wk
