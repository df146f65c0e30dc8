#pragma once
// A wide input file stream that reads a text file through the text-file
// facet: opened in binary mode, so that the facet sees the bytes unchanged,
// and shared so that other processes may read the file meanwhile but not
// write it.

#include <filesystem>
#include <fstream>
#include <ios>

namespace wk::txtf {

// A std::wifstream on path, given a wk::txtf::codecvt<wchar_t> (mode 0, made
// from its locale). A file that cannot be opened leaves the stream failed, as
// the standard file stream does.
class wifstream : public std::wifstream {
public:
    explicit wifstream(const std::filesystem::path& path);
};

namespace details {

// Gives the stream's locale a wk::txtf::codecvt<wchar_t> (mode 0, made from
// that locale) unless its wide-to-narrow facet already is one.
void imbue_codecvt(std::basic_ios<wchar_t>& stream);

}  // namespace details

}  // namespace wk::txtf
