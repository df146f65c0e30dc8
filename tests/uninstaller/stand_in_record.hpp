#pragma once
// What a stand-in program writes of what it saw, for the test that started
// it: a file of UTF-16 lines, each a name, '=' and the value (which may
// itself hold '=').

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace wk_test {

class stand_in_record {
public:
    void set(std::wstring_view name, std::wstring_view value) {
        text_.append(name).append(1, L'=').append(value).append(1, L'\n');
    }
    // 1 for true, 0 for false.
    void set_flag(std::wstring_view name, bool value) { set(name, value ? L"1" : L"0"); }

    // Whether the whole record reached the file.
    bool write(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(text_.data()),
                  static_cast<std::streamsize>(text_.size() * sizeof(wchar_t)));
        out.close();
        return out.good();
    }

private:
    std::wstring text_;
};

// The lines of a record by name; empty when there is no file.
inline std::map<std::wstring, std::wstring> read_stand_in_record(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::map<std::wstring, std::wstring> lines;
    for (std::size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
        const std::wstring line = text.substr(start, end - start);
        const std::size_t equals = line.find(L'=');
        lines[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return lines;
}

}  // namespace wk_test
