#include "uninstaller/install_log.hpp"

#include "uninstaller/line_fields.hpp"
#include "uninstaller/white_space.hpp"
#include "wk/txtf/stream.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace {

// What the header comments at the first five indexes must contain; the
// first is followed by the log's version.
constexpr std::wstring_view version_marker = L"Uninstall Log File v";
constexpr std::wstring_view header_markers[] = {version_marker, L"", L"Install", L"Install Path : ",
                                                L"Shortcut Path : "};
constexpr unsigned supported_version = 1;
// How the log writes log_category::unset.
constexpr log_item_category logged_unset_category = 255;

// Blank, tab, CR, LF, VT and FF: the only white space that an item's path
// loses at its end.
constexpr std::wstring_view ascii_white_space = L" \t\r\n\v\f";

// The text without the ASCII white space at its end. An item's path loses
// nothing more: the locale's white space also counts characters such as
// U+00A0 and U+3000, which Windows keeps at the end of a file name, so
// trimming them would name another file.
std::wstring_view without_trailing_ascii_space(std::wstring_view text) {
    const std::size_t last = text.find_last_not_of(ascii_white_space);
    return last == std::wstring_view::npos ? std::wstring_view() : text.substr(0, last + 1);
}

// The unsigned decimal number at the start of the text, white space before
// it skipped; false when there is none.
bool read_version(std::wstring_view text, unsigned& version) {
    std::wistringstream number{std::wstring(text)};
    return static_cast<bool>(number >> std::dec >> version);
}

// One reading of a log, line by line, in the global locale as it stands
// when the reading starts.
class log_reader {
public:
    explicit log_reader(std::vector<log_item>& items) : items_(items) {}

    // Takes the next non-empty line; false when it breaks the grammar, which
    // ends the reading.
    bool accept(std::wstring_view line) {
        // The grammar looks at the line without its trailing white space;
        // leading white space stays, so that "//" counts only at the very
        // start.
        const std::wstring_view trimmed = space_.trim_right(line);
        const bool accepted = trimmed.starts_with(L"//") ? accept_comment(trimmed) : accept_item(trimmed, line);
        ++index_;
        return accepted;
    }

private:
    // Whether the comment carries what the header needs at its index; the
    // first one also gives the version.
    bool accept_comment(std::wstring_view line) {
        if (index_ >= std::size(header_markers)) {
            return true;
        }
        // The text after all the leading slashes and the white space after them.
        const std::size_t slashes = line.find_first_not_of(L'/');
        const std::wstring_view text =
            slashes == std::wstring_view::npos ? std::wstring_view() : space_.trim_left(line.substr(slashes));
        const std::wstring_view marker = header_markers[index_];
        const std::size_t found = text.find(marker);
        if (found == std::wstring_view::npos) {
            return false;
        }
        if (index_ != 0) {
            return true;
        }
        return read_version(text.substr(found + marker.size()), version_) && version_ == supported_version;
    }

    // Reads "number : code : flag -- text", each field as formatted input
    // of a wide string stream reads it, from the trimmed line; the path is
    // taken from the whole line, of which the trimmed one is the start.
    bool accept_item(std::wstring_view trimmed, std::wstring_view line) {
        if (version_ != supported_version) {
            return false;
        }
        fields_.load(trimmed);
        std::int32_t number = -1;
        std::int32_t code = -1;
        wchar_t first_colon = 0;
        wchar_t second_colon = 0;
        wchar_t flag = 0;
        std::wstring_view word;
        if (!(fields_.read_decimal(number) && fields_.read_char(first_colon) && fields_.read_hexadecimal(code) &&
              fields_.read_char(second_colon) && fields_.read_char(flag) && fields_.read_word(word))) {
            return false;
        }
        const log_item_kind kind = code >> 8;
        if (number < 0 || first_colon != L':' || second_colon != L':' || kind < log_kind::folder ||
            kind > log_kind::nothing || (flag != L'0' && flag != L'1') || word != L"--") {
            return false;
        }
        // No position is left when "--" ended the line: there is no text.
        const std::size_t text_start = fields_.position();
        if (text_start == std::wstring_view::npos) {
            return false;
        }
        log_item item;
        item.kind = kind;
        const log_item_category category = code & 0xFF;
        item.category = category == logged_unset_category ? log_category::unset : category;
        if (names_path(kind)) {
            item.path = without_trailing_ascii_space(space_.trim_left(line.substr(text_start)));
        }
        items_.push_back(std::move(item));
        return true;
    }

    const std::locale locale_;
    const white_space space_{locale_};
    line_fields fields_{locale_, space_};
    std::vector<log_item>& items_;
    std::uint64_t index_ = 0;
    unsigned version_ = 0;
};

}  // namespace

void install_log::read(const std::filesystem::path& path) noexcept {
    if (path.empty()) {
        return;
    }
    try {
        wk::txtf::wifstream log(path);
        log_reader reader(items);
        // A last line that ends inside an unfinished character fails the
        // stream, so it is never looked at: what was delivered of it may
        // name another file than the one the installer wrote.
        for (std::wstring line; std::getline(log, line);) {
            if (!line.empty() && !reader.accept(line)) {
                return;
            }
        }
    } catch (const std::exception&) {
        // Whatever was read so far stays; the rest of the log is given up.
    }
}
