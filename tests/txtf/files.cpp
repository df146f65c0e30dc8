#include "files.hpp"

#include "wk/txtf/stream.hpp"

#include <windows.h>

#include <fstream>

namespace txtf_test {

void FileTest::SetUp() {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    folder_ = std::filesystem::path(temp) / (L"wk_txtf_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
}

void FileTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path FileTest::write_file(const std::wstring& name, std::string_view data) const {
    const std::filesystem::path path = folder_ / name;
    std::ofstream file(path, std::ios::binary);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

std::vector<std::wstring> read_lines(const std::filesystem::path& path) {
    wk::txtf::wifstream stream(path);
    std::vector<std::wstring> lines;
    for (std::wstring line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace txtf_test
