#pragma once
// A wide input file stream that reads a text file through the text-file
// facet: opened in binary mode, so that the facet sees the bytes unchanged,
// and shared so that other processes may read the file meanwhile but not
// write it.

#include <ext/stdio_filebuf.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>

namespace wk::txtf::details {

// Gives the stream's locale a wk::txtf::codecvt<wchar_t> (mode 0, made from
// that locale) unless its wide-to-narrow facet already is one.
void imbue_codecvt(std::basic_ios<wchar_t>& stream);

// Opens path for reading with writers shut out; binary, so no text-mode
// translation. -1 with errno set when the file cannot be opened.
int open_shared_for_reading(const std::filesystem::path& path);

void close_descriptor(int descriptor);

// Characters that the stream's buffer converts at a time.
inline constexpr std::size_t file_buffer_size = 32768;

// Hands an open descriptor to buffer, which then owns and finally closes it;
// a negative descriptor, or one that cannot be adopted, leaves buffer closed.
template <class CharT, class Traits>
void adopt_descriptor(std::basic_filebuf<CharT, Traits>& buffer, int descriptor, std::ios_base::openmode mode) {
    if (descriptor < 0) {
        return;
    }
    // The standard buffer has no way to open with a sharing mode, so a buffer
    // built on the descriptor takes its place.
    __gnu_cxx::stdio_filebuf<CharT, Traits> opened(descriptor, mode, file_buffer_size);
    if (!opened.is_open()) {
        close_descriptor(descriptor);
        return;
    }
    buffer.swap(opened);
}

// FileStream<CharT, Traits> opened with Mode | binary. A file that cannot be
// opened leaves the stream failed, as the standard file stream does.
template <template <class, class> class FileStream = std::basic_ifstream, class CharT = wchar_t,
          class Traits = std::char_traits<CharT>, std::ios_base::openmode Mode = std::ios_base::in>
class stream_impl : public FileStream<CharT, Traits> {
    static_assert(Mode == std::ios_base::in, "the file is shared with readers only, so it is opened for reading");

public:
    explicit stream_impl(const std::filesystem::path& path) {
        adopt_descriptor(*this->rdbuf(), open_shared_for_reading(path), Mode | std::ios_base::binary);
        if (!this->is_open()) {
            this->setstate(std::ios_base::failbit);
        }
        imbue_codecvt(*this);
    }
};

}  // namespace wk::txtf::details
