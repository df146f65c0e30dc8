#pragma once
// Streams over a memory buffer: basic_memstream reads and writes a growable
// buffer of its own, basic_imemstream reads a view of the caller's bytes.
// Like the standard string streams, both hand out their buffer through rdbuf.

#include "wk/streams/membuf.hpp"

#include <cstddef>
#include <istream>
#include <utility>

namespace wk {

template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class basic_memstream : public std::basic_iostream<CharT, Traits> {
    using stream = std::basic_iostream<CharT, Traits>;

public:
    using buffer_type = basic_membuf<CharT, Traits, Alloc>;

    explicit basic_memstream(std::ios_base::openmode m = std::ios_base::in | std::ios_base::out)
        : stream(nullptr), buffer(m) {
        this->init(&buffer);
    }

    basic_memstream(basic_memstream&& other) : stream(std::move(other)), buffer(std::move(other.buffer)) {
        this->set_rdbuf(&buffer);
    }

    buffer_type* rdbuf() const { return const_cast<buffer_type*>(&buffer); }

private:
    buffer_type buffer;
};

template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class basic_imemstream : public std::basic_istream<CharT, Traits> {
    using stream = std::basic_istream<CharT, Traits>;

public:
    using buffer_type = basic_membuf<CharT, Traits, Alloc>;

    // An empty stream: end of file at once, no content.
    basic_imemstream() : stream(nullptr), buffer(std::ios_base::in) { this->init(&buffer); }

    // Reads the caller's `size` characters at `data` in place; they must
    // outlive the stream.
    basic_imemstream(const CharT* data, std::size_t size, std::ios_base::openmode m = std::ios_base::in)
        : stream(nullptr), buffer(data, size, m | std::ios_base::in) {
        this->init(&buffer);
    }

    basic_imemstream(basic_imemstream&& other) : stream(std::move(other)), buffer(std::move(other.buffer)) {
        this->set_rdbuf(&buffer);
    }

    buffer_type* rdbuf() const { return const_cast<buffer_type*>(&buffer); }

private:
    buffer_type buffer;
};

using memstream = basic_memstream<char>;
using imemstream = basic_imemstream<char>;

}  // namespace wk
