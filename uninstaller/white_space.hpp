#pragma once
// White space as one locale's wide-character classification has it, for
// callers that look at many texts under the same locale: the answers for
// the ASCII range are asked once, when the object is made; the others each
// time.

#include <array>
#include <cstddef>
#include <locale>
#include <string_view>

class white_space {
public:
    // The locale must outlive this object.
    explicit white_space(const std::locale& locale);

    bool is_space(wchar_t unit) const {
        const auto index = static_cast<std::size_t>(unit);
        return index < ascii_.size() ? ascii_[index] : ctype_.is(std::ctype_base::space, unit);
    }

    std::wstring_view trim_left(std::wstring_view text) const;
    std::wstring_view trim_right(std::wstring_view text) const;

private:
    const std::ctype<wchar_t>& ctype_;
    std::array<bool, 128> ascii_;
};
