/*
 * Tests that wk::program_path returns the runtime's _wpgmptr while it is set, and otherwise the
 * module file name that GetModuleFileNameW reports. runtime_path_override swaps the global for one
 * test and restores it in its destructor, so later tests see the runtime's own value.
 */
#include "wk/fs/program_path.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

std::wstring module_file_name() {
    // The buffer starts zeroed and has one unit to spare beyond the MAX_PATH passed in, so the
    // result is terminated even when the name is cut short.
    wchar_t buffer[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return buffer;
}

// Points the runtime's program-path global elsewhere for one test.
class runtime_path_override {
public:
    explicit runtime_path_override(wchar_t* replacement) : saved_(_wpgmptr) { _wpgmptr = replacement; }
    runtime_path_override(const runtime_path_override&) = delete;
    runtime_path_override& operator=(const runtime_path_override&) = delete;
    ~runtime_path_override() { _wpgmptr = saved_; }

private:
    wchar_t* saved_;
};

TEST(ProgramPath, IsTheFullPathOfThisProgram) {
    const std::filesystem::path path = wk::program_path();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(L"program_path_test.exe", path.filename().native());
    EXPECT_EQ(module_file_name(), path.native());
}

TEST(ProgramPath, TakesTheRuntimesPathWhileItIsSet) {
    std::wstring elsewhere = L"C:\\elsewhere\\program.exe";
    // elsewhere is declared first and therefore destroyed last, so _wpgmptr never points at a
    // freed string while the override is in place.
    const runtime_path_override override(elsewhere.data());
    EXPECT_EQ(elsewhere, wk::program_path().native());
}

TEST(ProgramPath, AsksTheSystemWhenTheRuntimeHasNoPath) {
    const runtime_path_override override(nullptr);
    EXPECT_EQ(module_file_name(), wk::program_path().native());
}

}  // namespace
