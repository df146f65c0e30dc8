// Reading speed of the install log: a generated log of 20,000 items (paths of
// 60 to 120 characters with accented letters, CRLF line ends) read by
// install_log::read, against the same file read line by line through the
// text-file stream alone; in UTF-8 and in UTF-16.
#include "bench/support/bench_support.hpp"
#include "testkit/log_encoding.hpp"
#include "uninstaller/install_log.hpp"
#include "wk/l10n/language.hpp"
#include "wk/txtf/stream.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

namespace {

constexpr int item_count = 20000;
constexpr int rounds = 11;  // alternating, the best of each counts
using wk::english;

// A path of 60 to 120 characters: folders and a file name of words, some
// of them accented.
std::wstring generate_path(std::mt19937& random) {
    static const wchar_t* const words[] = {L"Planora",  L"R\u00E9glages",      L"mod\u00E8les", L"Biblioth\u00E8que",
                                           L"data",     L"\u00C9l\u00E9ments", L"help",         L"fr-FR",
                                           L"Vorlagen", L"\u00DCbersicht",     L"images",       L"caf\u00E9"};
    const std::size_t length = 60 + random() % 61;
    std::wstring path = L"C:\\Program Files\\Planora 6";
    while (path.size() < length) {
        path += L'\\';
        path += words[random() % std::size(words)];
    }
    path.resize(length - 4);
    return path + L".dat";
}

std::wstring generate_log() {
    std::mt19937 random(20240611);
    std::wstring text = L"// Uninstall Log File v1\r\n// Planora 6.08a\r\n// Install Planora 6.08a -- 2024-06-11\r\n"
                        L"// Install Path : C:\\Program Files\\Planora 6\r\n"
                        L"// Shortcut Path : C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Planora 6\r\n";
    static const wchar_t* const codes[] = {L"0000", L"0100", L"0102", L"0203", L"0300", L"04ff"};
    for (int i = 1; i <= item_count; ++i) {
        text += std::to_wstring(i) + L":" + codes[random() % std::size(codes)] + L":0 -- " + generate_path(random) +
                L"\r\n";
    }
    return text;
}

// Reads the text, stored in the encoding, both ways in alternating rounds
// and prints the best time of each.
void compare(const wchar_t* name, const char* title, const std::wstring& text,
             install_log_test::log_encoding encoding) {
    std::string bytes;
    install_log_test::encode(text, encoding, bytes);
    const wk_bench::scratch_file file(std::wstring(name) + L".ulog", bytes);
    const double megabytes = static_cast<double>(bytes.size()) / (1 << 20);

    std::size_t items = 0;
    const auto read_log = [&] {
        install_log log;
        log.read(file.path());
        items = log.items.size();
    };
    std::size_t lines = 0;
    const auto read_lines = [&] {
        wk::txtf::wifstream stream(file.path());
        std::size_t count = 0;
        for (std::wstring line; std::getline(stream, line);) {
            ++count;
        }
        lines = count;
    };

    double log_seconds = 1e30, stream_seconds = 1e30;
    for (int round = 0; round < rounds; ++round) {
        log_seconds = std::min(log_seconds, wk_bench::seconds_of(read_log));
        stream_seconds = std::min(stream_seconds, wk_bench::seconds_of(read_lines));
    }
    std::printf("%s: %.2f MB, %zu lines (best of %d runs)\n", title, megabytes, lines, rounds);
    std::printf("  install_log::read:                  %7.1f ms  %7.1f MB/s  (%zu items)\n", 1000 * log_seconds,
                megabytes / log_seconds, items);
    std::printf("  wk::txtf::wifstream, line by line:  %7.1f ms  %7.1f MB/s\n", 1000 * stream_seconds,
                megabytes / stream_seconds);
    std::printf("  ratio: %.0f%% of the stream's throughput\n", 100.0 * stream_seconds / log_seconds);
}

}  // namespace

int main() {
    // Logs are read after the language choice, in the locale it set.
    wk::set_language(english);
    const std::wstring text = generate_log();
    compare(L"install_log_bench_utf8", "UTF-8, CRLF", text, install_log_test::log_encoding::utf8);
    compare(L"install_log_bench_utf16", "UTF-16 LE with mark, CRLF", text,
            install_log_test::log_encoding::utf16le_mark);
    return 0;
}
