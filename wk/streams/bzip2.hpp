#pragma once
// bzip2 decompression from memory into a memory stream.

#include "wk/streams/memstream.hpp"

#include <cstddef>

namespace wk {

// The decompressed bytes of the bzip2 stream [data, data + size), in a
// read-write stream positioned at their start. Corrupt or unreadable input
// throws boost::iostreams::bzip2_error (a std::ios_base::failure).
memstream bzip2_decompress(const char* data, std::size_t size);

}  // namespace wk
