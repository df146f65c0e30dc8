#pragma once
// Files that the build puts beside the running test: other programs, and
// their resources loaded as data.

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <string>

namespace wk_test {

// The full path of a program in the folder of the running test.
inline std::wstring program_beside(const std::wstring& file_name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring program(path);
    program.replace(program.find_last_of(L'\\') + 1, std::wstring::npos, file_name);
    return program;
}

// A program beside the running test, loaded as a data file for its
// resources; empty when it could not be loaded.
inline wk::unique_module load_as_data(const std::wstring& file_name) {
    return wk::unique_module(LoadLibraryExW(program_beside(file_name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

}  // namespace wk_test
