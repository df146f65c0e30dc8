#include "wk/txtf/stream.hpp"

#include "wk/txtf/codecvt.hpp"

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <locale>

namespace wk::txtf::details {

void imbue_codecvt(std::basic_ios<wchar_t>& stream) {
    const std::locale current = stream.getloc();
    if (dynamic_cast<const codecvt<wchar_t>*>(&std::use_facet<inner_codecvt>(current)) != nullptr) {
        return;
    }
    stream.imbue(std::locale(current, new codecvt<wchar_t>(mode_t{}, current, 0)));
}

int open_shared_for_reading(const std::filesystem::path& path) {
    return _wsopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR);
}

void close_descriptor(int descriptor) {
    _close(descriptor);
}

}  // namespace wk::txtf::details
