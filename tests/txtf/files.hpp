#pragma once
// A scratch folder of the test prefix for real files, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace txtf_test {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes data as the whole content of a file in the folder.
    std::filesystem::path write_file(const std::wstring& name, std::string_view data) const;

    std::filesystem::path folder_;
};

// Every line of the file through the text-file stream.
std::vector<std::wstring> read_lines(const std::filesystem::path& path);

}  // namespace txtf_test
