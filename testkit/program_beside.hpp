#pragma once
// Files that the build puts beside the running test: other programs, and
// their resources loaded as data.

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
// resources and freed on destruction; get() is null when it could not be
// loaded.
class data_module {
public:
    explicit data_module(const std::wstring& file_name)
        : module_(LoadLibraryExW(program_beside(file_name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    data_module(const data_module&) = delete;
    data_module& operator=(const data_module&) = delete;
    ~data_module() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

}  // namespace wk_test
