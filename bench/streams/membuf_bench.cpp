// Writing into a growable memory buffer: the cost per byte should stay flat
// as the content grows (growth by half makes it amortised constant), and the
// storage should stay within 1.5 times the content. std::stringbuf is shown
// for comparison.
#include "bench/support/bench_support.hpp"
#include "wk/streams/membuf.hpp"

#include <cstdio>
#include <sstream>

namespace {

struct storage_probe : wk::membuf {
    std::size_t storage_size() const { return static_cast<std::size_t>(epptr() - pbase()); }
};

template <class Buffer>
double ns_per_byte(Buffer& buffer, std::size_t bytes) {
    const double seconds = wk_bench::seconds_of([&] {
        for (std::size_t i = 0; i < bytes; ++i) {
            buffer.sputc(static_cast<char>(i));
        }
    });
    return seconds * 1e9 / static_cast<double>(bytes);
}

}  // namespace

int main() {
    std::printf("%10s %16s %16s %14s\n", "bytes", "membuf ns/byte", "stringbuf ns/b", "storage/bytes");
    for (std::size_t bytes = std::size_t{1} << 16; bytes <= std::size_t{1} << 26; bytes <<= 2) {
        storage_probe buffer;
        const double membuf_cost = ns_per_byte(buffer, bytes);
        std::stringbuf reference;
        const double stringbuf_cost = ns_per_byte(reference, bytes);
        std::printf("%10zu %16.2f %16.2f %14.2f\n", bytes, membuf_cost, stringbuf_cost,
                    static_cast<double>(buffer.storage_size()) / static_cast<double>(bytes));
    }
    return 0;
}
