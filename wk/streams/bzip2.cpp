#include "wk/streams/bzip2.hpp"

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <ostream>

namespace wk {

memstream bzip2_decompress(const char* data, std::size_t size) {
    namespace io = boost::iostreams;
    memstream result(std::ios_base::in | std::ios_base::out);
    {
        io::filtering_ostream chain;
        chain.push(io::bzip2_decompressor());
        chain.push(static_cast<std::ostream&>(result));
        // Closes the chain when done, which writes out the last decompressed bytes.
        io::copy(io::array_source(data, size), chain, 4096);
    }
    return result;
}

}  // namespace wk
