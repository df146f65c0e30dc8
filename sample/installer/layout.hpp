#pragma once
// What the sample installation holds, in the order its installer creates it
// and its install log lists it.

#include "sample/installer/options.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sample {

// What an item is on disk.
enum class item_content { folder, text_file, data_file, uninstaller, product, registry };

struct installed_item {
    std::int32_t kind;      // the install log's kind
    std::int32_t category;  // the install log's category; -1 is written as ff
    std::wstring path;      // a path, or the text of a kind-5 or kind-6 item
    item_content content;
};

struct installation {
    std::filesystem::path program_folder;  // ...\Wendrak\Planora 6
    std::filesystem::path data_folder;     // the maker's folder under ProgramData
    std::vector<installed_item> items;
};

inline constexpr wchar_t uninstaller_name[] = L"Uninstall.exe";
inline constexpr wchar_t product_name[] = L"Planora6.exe";

// The items of an installation below the given program files and ProgramData
// folders.
installation plan_installation(const std::filesystem::path& program_files, const std::filesystem::path& program_data,
                               std::uint32_t data_files);

}  // namespace sample
