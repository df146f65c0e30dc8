#include "uninstaller/line_fields.hpp"

#include <limits>

line_fields::line_fields(const std::locale& locale, const white_space& space)
    : space_(space),
      numbers_(locale, new number_parser),
      parser_(std::use_facet<number_parser>(numbers_)),
      format_(nullptr) {
    format_.imbue(locale);
}

void line_fields::load(std::wstring_view line) {
    line_ = line;
    next_ = 0;
    failed_ = false;
    at_end_ = false;
}

bool line_fields::skip_space() {
    if (failed_) {
        return false;
    }
    while (next_ < line_.size() && space_.is_space(line_[next_])) {
        ++next_;
    }
    if (next_ == line_.size()) {
        at_end_ = true;
        failed_ = true;
    }
    return !failed_;
}

// As a stream reads an int: the number as a long, which must then fit.
bool line_fields::read_integer(std::ios_base::fmtflags base, std::int32_t& value) {
    if (!skip_space()) {
        return false;
    }
    format_.setf(base, std::ios_base::basefield);
    std::ios_base::iostate state = std::ios_base::goodbit;
    long number = 0;
    const wchar_t* const start = line_.data() + next_;
    const wchar_t* const end = parser_.get(start, line_.data() + line_.size(), format_, state, number);
    next_ += static_cast<std::size_t>(end - start);
    at_end_ = (state & std::ios_base::eofbit) != 0;
    failed_ = (state & std::ios_base::failbit) != 0 || number < std::numeric_limits<std::int32_t>::min() ||
              number > std::numeric_limits<std::int32_t>::max();
    value = static_cast<std::int32_t>(number);
    return !failed_;
}

bool line_fields::read_char(wchar_t& unit) {
    if (!skip_space()) {
        return false;
    }
    unit = line_[next_++];
    return true;
}

bool line_fields::read_word(std::wstring_view& word) {
    if (!skip_space()) {
        return false;
    }
    const std::size_t start = next_;
    while (next_ < line_.size() && !space_.is_space(line_[next_])) {
        ++next_;
    }
    at_end_ = next_ == line_.size();
    word = line_.substr(start, next_ - start);
    return true;
}

std::size_t line_fields::position() const {
    return failed_ || at_end_ ? std::wstring_view::npos : next_;
}
