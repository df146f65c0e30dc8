// Decoding throughput of the text-file stream against the system's one-shot
// conversion: a generated 50 MB UTF-8 file (mostly ASCII, some accented and
// CJK characters, CRLF line ends) read line by line through the stream, and
// the same bytes converted by one MultiByteToWideChar call. Then the same text
// as UTF-16 LE with a mark, read line by line through the stream, against the
// UTF-8 file's reading: the same characters, twice the bytes.
#include "bench/support/bench_support.hpp"
#include "testkit/log_encoding.hpp"
#include "wk/txtf/stream.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t file_size = 50u << 20;
constexpr int rounds = 7;  // alternating, the best of each counts

// Log-like lines: ASCII words, now and then an accented word or a CJK one.
std::string generate_text() {
    static const char* const ascii_words[] = {"install",  "file",     "C:\\Program Files\\Planora",
                                              "registry", "value",    "shortcut",
                                              "path",     "00112233", "folder",
                                              "created",  "the",      "of"};
    // clang-format off
    static const char* const accented_words[] = {"caf\xC3\xA9", "\xC3\xBC" "ber", "r\xC3\xA9sum\xC3\xA9",
                                                 "\xC3\xA0 la", "\xC3\xB1o\xC3\xB1o"};
    // clang-format on
    static const char* const cjk_words[] = {"\xE4\xB8\xAD\xE6\x96\x87", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                            "\xE6\x96\x87\xE4\xBB\xB6"};
    std::mt19937 random(20261216);
    std::string text;
    text.reserve(file_size + 256);
    while (text.size() < file_size) {
        const int words = 6 + static_cast<int>(random() % 10);
        for (int i = 0; i < words; ++i) {
            const unsigned pick = random() % 100;
            if (pick < 6) {
                text += accented_words[random() % std::size(accented_words)];
            } else if (pick < 9) {
                text += cjk_words[random() % std::size(cjk_words)];
            } else {
                text += ascii_words[random() % std::size(ascii_words)];
            }
            text += i + 1 < words ? " " : "\r\n";
        }
    }
    return text;
}

// The file read line by line through the stream; the units it gave, line ends
// counted as one.
std::size_t read_lines(const std::filesystem::path& path) {
    wk::txtf::wifstream stream(path);
    std::size_t units = 0;
    for (std::wstring line; std::getline(stream, line);) {
        units += line.size() + 1;
    }
    return units;
}

}  // namespace

int main() {
    const std::string text = generate_text();
    const wk_bench::scratch_file file(L"wk_txtf_bench_utf8.txt", text);
    const double megabytes = static_cast<double>(text.size()) / (1 << 20);

    std::size_t stream_units = 0;
    const auto read_utf8 = [&] { stream_units = read_lines(file.path()); };
    std::vector<wchar_t> converted(text.size());
    int system_units = 0;
    const auto convert_once = [&] {
        system_units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                                           static_cast<int>(converted.size()));
    };

    double stream_seconds = 1e30, system_seconds = 1e30;
    for (int round = 0; round < rounds; ++round) {
        stream_seconds = std::min(stream_seconds, wk_bench::seconds_of(read_utf8));
        system_seconds = std::min(system_seconds, wk_bench::seconds_of(convert_once));
    }

    const double stream_rate = megabytes / stream_seconds;
    const double system_rate = megabytes / system_seconds;
    std::printf("input: %.1f MB of UTF-8, CRLF line ends (best of %d runs)\n", megabytes, rounds);
    std::printf("wk::txtf::wifstream, line by line: %8.1f MB/s  %7.1f ms  (%zu units, line ends folded)\n", stream_rate,
                1000 * stream_seconds, stream_units);
    std::printf("MultiByteToWideChar, once:         %8.1f MB/s  %7.1f ms  (%d units)\n", system_rate,
                1000 * system_seconds, system_units);
    std::printf("ratio: %.0f%%\n", 100.0 * stream_rate / system_rate);

    converted.resize(static_cast<std::size_t>(system_units));
    std::string utf16;
    install_log_test::encode(std::wstring_view(converted.data(), converted.size()),
                             install_log_test::log_encoding::utf16le_mark, utf16);
    converted = {};
    const wk_bench::scratch_file utf16_file(L"wk_txtf_bench_utf16.txt", utf16);
    const double utf16_megabytes = static_cast<double>(utf16.size()) / (1 << 20);
    std::size_t utf16_units = 0;
    const auto read_utf16 = [&] { utf16_units = read_lines(utf16_file.path()); };
    double utf16_seconds = 1e30;
    for (int round = 0; round < rounds; ++round) {
        utf16_seconds = std::min(utf16_seconds, wk_bench::seconds_of(read_utf16));
    }

    std::printf("input: %.1f MB of UTF-16 LE with mark, the same text (best of %d runs)\n", utf16_megabytes, rounds);
    std::printf("wk::txtf::wifstream, line by line: %8.1f MB/s  %7.1f ms  (%zu units, line ends folded)\n",
                utf16_megabytes / utf16_seconds, 1000 * utf16_seconds, utf16_units);
    std::printf("time against the UTF-8 file's: %.0f%%\n", 100.0 * utf16_seconds / stream_seconds);
    return 0;
}
