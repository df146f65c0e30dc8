#include "uninstaller/strings.hpp"

#include "resources/resource_ids.h"
#include "wk/core/errors.hpp"
#include "wk/l10n/language.hpp"
#include "wk/l10n/string_table.hpp"
#include "wk/ui/message_box.hpp"

#include <cstdint>

namespace {

// French, English, German, Spanish, Portuguese, Turkish, Romanian, Italian,
// Czech and Hungarian: the languages whose tables translate every text.
constexpr std::uint32_t translated_languages = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 7) |
                                               (1u << 9) | (1u << 11) | (1u << 12) | (1u << 19);

}  // namespace

bool has_translated_strings(unsigned language) {
    return language < static_cast<unsigned>(wk::language_count) && (translated_languages >> language & 1u) != 0;
}

std::wstring load_string(int id) {
    wk::language_index language = wk::language_state::instance().language;
    if (!has_translated_strings(static_cast<unsigned>(language))) {
        language = wk::english;
    }
    const auto string_id = static_cast<std::uint32_t>(id);
    wk::string_entry entry = find_string_entry(language, string_id);
    if (entry.text == nullptr && language != wk::french) {
        if (language != wk::english) {
            entry = find_string_entry(wk::english, string_id);
        }
        if (entry.text == nullptr) {
            entry = find_string_entry(wk::french, string_id);
        }
    }
    return entry.text == nullptr ? std::wstring() : std::wstring(entry.text, static_cast<std::size_t>(entry.length));
}

void show_error_code(DWORD code) {
    show_error_text(wk::system_message(code, 0));
}

void show_error_text(std::wstring text) {
    // The system's text is empty only when it held nothing but line breaks.
    if (text.empty()) {
        text = load_string(IDS_UNKNOWN_ERROR);
    }
    wk::message_box(text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void show_unknown_error() noexcept {
    try {
        show_error_text({});
    } catch (...) {
    }
}
