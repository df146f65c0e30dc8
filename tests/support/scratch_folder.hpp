#pragma once
// A folder of the test's own for real files: created empty in the temporary
// folder, named after the test and the process, and removed with all it holds
// on destruction.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace wk_test {

class scratch_folder {
public:
    explicit scratch_folder(std::wstring_view name)
        : path_(std::filesystem::temp_directory_path() /
                (std::wstring(name) + L"_" + std::to_wstring(GetCurrentProcessId()))) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        created_ = std::filesystem::create_directories(path_, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    ~scratch_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // Whether the folder was created.
    bool created() const { return created_; }
    const std::filesystem::path& path() const { return path_; }

    // A file in the folder with the text as its whole content; false when it
    // could not be written.
    bool write_file(const std::filesystem::path& name, std::string_view content = "taken") const {
        std::ofstream file(path_ / name, std::ios::binary);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        return file.good();
    }

private:
    std::filesystem::path path_;
    bool created_ = false;
};

}  // namespace wk_test
