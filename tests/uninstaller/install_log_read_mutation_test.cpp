// Damaged install logs: thousands of copies of a valid log, each with a few
// bytes flipped, inserted or deleted, cut short, given an odd byte-order
// mark, a line of 100,000 characters or NULs, in every encoding. Reading one
// must never throw or hang, must give only well-formed items, and must give
// the original's items up to the first damaged line.
//
//   install_log_read_mutation_test [SEED [COUNT]]
// runs COUNT damaged logs made from SEED (by default a fixed seed and a few
// thousand logs), for long runs by hand.
#include "uninstaller/install_log.hpp"

#include "testkit/log_encoding.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/uninstaller/log_items.hpp"
#include "uninstaller/product_conventions.hpp"
#include "wk/l10n/language.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using install_log_test::log_encoding;

constexpr std::uint32_t default_seed = 20240611;
constexpr unsigned long default_count = 3000;
std::uint32_t seed = default_seed;
unsigned long count = default_count;

using wk::english;

// The valid log: its header, items of every kind with accented paths,
// comments and blank lines between them, and mixed line ends.
std::vector<std::wstring> valid_lines() {
    std::vector<std::wstring> lines = {
        L"// Uninstall Log File v1\r\n",
        L"// Planora 6.08a\r\n",
        L"// Install Planora 6.08a -- 2024-06-11\r\n",
        L"// Install Path : C:\\Program Files\\Planora 6\r\n",
        L"// Shortcut Path : C:\\Users\\Zo\u00E9\\Start Menu\\Planora 6\r\n",
    };
    static const wchar_t* const codes[] = {L"0000", L"0100", L"0102", L"0203", L"0300", L"04ff", L"0500", L"0600"};
    static const wchar_t* const line_ends[] = {L"\r\n", L"\r\n", L"\n", L"\r"};
    for (int i = 1; i <= 40; ++i) {
        const std::wstring n = std::to_wstring(i);
        lines.push_back(n + L":" + codes[i % std::size(codes)] + L":" + std::to_wstring(i % 2) +
                        L" -- C:\\Program Files\\Planora 6\\R\u00E9glages\\fichier " + n + L".dat" +
                        line_ends[i % std::size(line_ends)]);
        if (i % 9 == 0) {
            lines.push_back(L"\r\n");
            lines.push_back(L"// files of part " + n + L"\r\n");
        }
    }
    return lines;
}

bool is_item_line(const std::wstring& line) {
    return !line.starts_with(L"//") && line != L"\r\n";
}

// A valid log in one encoding, with the byte offset at which each item line
// ends (after its line end).
struct encoded_log {
    std::string bytes;
    std::vector<std::size_t> item_ends;
};

encoded_log encode_valid(log_encoding encoding) {
    encoded_log log;
    std::wstring text;
    for (const std::wstring& line : valid_lines()) {
        text += line;
        if (is_item_line(line)) {
            install_log_test::encode(text, encoding, log.bytes);
            log.item_ends.push_back(log.bytes.size());
        }
    }
    install_log_test::encode(text, encoding, log.bytes);
    return log;
}

// One damaged copy of a log and where the first damage lies.
struct mutated_log {
    std::string bytes;
    std::size_t first_change;
};

class mutator {
public:
    // Each log has a generator of its own, so that any one of them can be
    // made again from the seed and its index.
    mutator(std::uint32_t run_seed, unsigned long index, log_encoding encoding)
        : random_(seeded(run_seed, index)), encoding_(encoding) {}

    // One to three damages of the log's bytes.
    mutated_log damage(const std::string& bytes) {
        mutated_log log{bytes, bytes.size()};
        const std::size_t damages = 1 + pick(3);
        for (std::size_t i = 0; i < damages; ++i) {
            damage_once(log);
        }
        return log;
    }

private:
    static std::mt19937 seeded(std::uint32_t run_seed, unsigned long index) {
        std::seed_seq sequence{run_seed, static_cast<std::uint32_t>(index)};
        return std::mt19937(sequence);
    }

    std::size_t pick(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    // Bytes that matter to the decoder and to the grammar more often than
    // others.
    char some_byte() {
        static const char telling[] = {'\0',   '\r',   '\n',   '\xFF', '\xFE', '\xEF', '\xBB', '\xBF', '\xC3', '\xA9',
                                       '\xE9', '\x80', '\xED', '/',    ':',    '-',    ' ',    '0',    '1',    'x'};
        return pick(2) == 0 ? telling[pick(std::size(telling))] : static_cast<char>(pick(256));
    }

    enum class damage_kind { flip, insert, erase, cut, odd_mark, long_line, nuls };

    void damage_once(mutated_log& log) {
        // Mostly small damages; the long lines, which take longest to read,
        // less often.
        using enum damage_kind;
        static constexpr damage_kind mix[] = {flip,  flip, flip, insert,   insert, insert, erase,    erase,
                                              erase, cut,  cut,  odd_mark, nuls,   nuls,   long_line};
        std::string& bytes = log.bytes;
        const std::size_t at = pick(bytes.size() + 1);
        std::size_t changed = at;
        switch (mix[pick(std::size(mix))]) {
        case flip:
            if (at < bytes.size()) {
                bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + pick(255)));
            }
            break;
        case insert:
            for (std::size_t n = 1 + pick(4); n > 0; --n) {
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), some_byte());
            }
            break;
        case erase:
            bytes.erase(at, 1 + pick(4));
            break;
        case cut:
            bytes.resize(at);
            break;
        case odd_mark:  // whole or in part, put first
            bytes.insert(0, odd_mark_bytes());
            changed = 0;
            break;
        case long_line:
            bytes.insert(at, long_line_bytes());
            break;
        case nuls:
            bytes.insert(at, 1 + pick(8), '\0');
            break;
        }
        log.first_change = std::min(log.first_change, changed);
    }

    std::string odd_mark_bytes() {
        static const char* const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB", "\xFF", "\xFE", "\xEF"};
        switch (pick(3)) {
        case 0:
            return std::string("\xFF\xFE\0\0", 4);
        case 1:
            return std::string("\0\0\xFE\xFF", 4);
        default:
            return marks[pick(std::size(marks))];
        }
    }

    // An item line in the log's own encoding, or plain bytes.
    std::string long_line_bytes() {
        const wchar_t fill = pick(2) == 0 ? L'a' : L'\u00E9';
        const std::wstring line = L"\r\n9:0100:0 -- C:\\" + std::wstring(100000, fill) + L"\r\n";
        std::string bytes;
        if (pick(2) == 0 || !install_log_test::encode(line, encoding_, bytes)) {
            bytes.assign(100000, static_cast<char>('A' + pick(26)));
        }
        return bytes;
    }

    std::mt19937 random_;
    log_encoding encoding_;
};

// Ends the process when one reading does not finish in time, naming it: a
// reading that hangs could otherwise only be stopped from outside.
class hang_watch {
public:
    explicit hang_watch(std::chrono::seconds bound) : thread_([this, bound] { watch(bound); }) {}
    ~hang_watch() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }
    hang_watch(const hang_watch&) = delete;
    hang_watch& operator=(const hang_watch&) = delete;

    void reading(unsigned long index) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            index_ = index;
            ++readings_;
        }
        changed_.notify_one();
    }

private:
    void watch(std::chrono::seconds bound) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            const unsigned long readings = readings_;
            if (!changed_.wait_for(lock, bound, [&] { return done_ || readings_ != readings; })) {
                std::fprintf(stderr, "the reading of log %lu (seed %lu) did not end in time\n", index_,
                             static_cast<unsigned long>(seed));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    unsigned long readings_ = 0;
    unsigned long index_ = 0;
    std::thread thread_;
};

// What every item must be, whatever the file held.
bool well_formed(const log_item& item) {
    return item.kind >= log_kind::folder && item.kind <= log_kind::nothing && item.category >= log_category::unset &&
           item.category <= 254 && (names_path(item.kind) || item.path.empty());
}

TEST(InstallLogReadMutation, DamagedLogsGiveWellFormedItemsUpToTheDamage) {
    const wk_test::scratch_folder folder(L"install_log_read_mutation");
    ASSERT_TRUE(folder.created());
    const std::filesystem::path path = folder.path() / install_log_name;
    const auto& encodings = install_log_test::every_encoding();
    std::vector<encoded_log> originals;
    std::vector<std::vector<std::wstring>> original_items;
    for (const auto& [encoding, name] : encodings) {
        originals.push_back(encode_valid(encoding));
        ASSERT_TRUE(folder.write_file(path.filename(), originals.back().bytes));
        original_items.push_back(install_log_test::read_items(path));
        ASSERT_EQ(originals.back().item_ends.size(), original_items.back().size()) << name;
    }

    std::printf("%lu damaged logs from seed %lu\n", count, static_cast<unsigned long>(seed));
    hang_watch watch(std::chrono::seconds(30));
    for (unsigned long index = 0; index < count; ++index) {
        const std::size_t which = index % encodings.size();
        const encoded_log& original = originals[which];
        const mutated_log damaged = mutator(seed, index, encodings[which].encoding).damage(original.bytes);
        ASSERT_TRUE(folder.write_file(path.filename(), damaged.bytes));

        watch.reading(index);
        install_log log;
        log.read(path);

        SCOPED_TRACE(::testing::Message() << "log " << index << " of seed " << seed << ", " << encodings[which].name
                                          << ", first change at byte " << damaged.first_change);
        const std::vector<std::wstring> items = install_log_test::described(log.items);
        const auto bad = std::find_if_not(log.items.begin(), log.items.end(), well_formed);
        ASSERT_TRUE(bad == log.items.end())
            << "ill-formed item (kind category path): " << items[static_cast<std::size_t>(bad - log.items.begin())];
        // Item lines that end before the first change are read as before.
        const auto intact =
            std::upper_bound(original.item_ends.begin(), original.item_ends.end(), damaged.first_change) -
            original.item_ends.begin();
        ASSERT_GE(std::ssize(items), intact);
        ASSERT_EQ(std::vector(original_items[which].begin(), original_items[which].begin() + intact),
                  std::vector(items.begin(), items.begin() + intact));
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    }
    if (argc > 2) {
        count = std::strtoul(argv[2], nullptr, 10);
    }
    // Logs are read after the language choice, in the locale it set.
    wk::set_language(english);
    return RUN_ALL_TESTS();
}
