#include "wk/txtf/stream.hpp"

#include "wk/txtf/codecvt.hpp"

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <ext/stdio_filebuf.h>

#include <cstddef>
#include <locale>

namespace wk::txtf {

void details::imbue_codecvt(std::basic_ios<wchar_t>& stream) {
    const std::locale current = stream.getloc();
    if (dynamic_cast<const codecvt<wchar_t>*>(&std::use_facet<inner_codecvt>(current)) != nullptr) {
        return;
    }
    stream.imbue(std::locale(current, new codecvt<wchar_t>(mode_t{}, current, 0)));
}

namespace {

// Characters that the stream's buffer converts at a time.
constexpr std::size_t file_buffer_size = 32768;

// Opens path for reading with writers shut out; binary, so no text-mode
// translation. -1 with errno set when the file cannot be opened.
int open_shared_for_reading(const std::filesystem::path& path) {
    return _wsopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR);
}

// Hands an open descriptor to buffer, which then owns and finally closes it;
// a negative descriptor, or one that cannot be adopted, leaves buffer closed.
void adopt_descriptor(std::wfilebuf& buffer, int descriptor, std::ios_base::openmode mode) {
    if (descriptor < 0) {
        return;
    }
    // The standard buffer has no way to open with a sharing mode, so a buffer
    // built on the descriptor takes its place.
    __gnu_cxx::stdio_filebuf<wchar_t> opened(descriptor, mode, file_buffer_size);
    if (!opened.is_open()) {
        _close(descriptor);
        return;
    }
    buffer.swap(opened);
}

}  // namespace

wifstream::wifstream(const std::filesystem::path& path) {
    adopt_descriptor(*rdbuf(), open_shared_for_reading(path), std::ios_base::in | std::ios_base::binary);
    if (!is_open()) {
        setstate(std::ios_base::failbit);
    }
    details::imbue_codecvt(*this);
}

}  // namespace wk::txtf
