#pragma once
// Install logs as the installer may have written them: the same text in each
// encoding that the log reader takes, as the bytes of the file.

#include <string>
#include <string_view>
#include <vector>

namespace install_log_test {

enum class log_encoding { utf8, utf8_mark, utf16le_mark, utf16be_mark, utf32le_mark, ansi };

// The ANSI code page of English, the UI language the tests read logs in.
inline constexpr unsigned ansi_code_page = 1252;

struct named_encoding {
    log_encoding encoding;
    const char* name;
};

// Every encoding, in the order above.
const std::vector<named_encoding>& every_encoding();

// The text's bytes in the encoding, its byte-order mark first where it has
// one; false when the text does not fit it (ANSI only).
bool encode(std::wstring_view text, log_encoding encoding, std::string& bytes);

}  // namespace install_log_test
