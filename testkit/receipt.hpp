#pragma once
// The sample installer's receipt: every item it logged, with whether the
// uninstaller reads it, and what an uninstallation should leave of each. The
// demonstration and the end-to-end tests check an uninstallation against it.

#include "uninstaller/install_log.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sample {

// One logged item as the installer listed it.
struct receipt_item {
    log_item_kind kind = log_kind::folder;
    log_item_category category = 0;
    bool read = true;  // false: after the log's broken line, so never read
    std::filesystem::path path;
};

// The receipt's lines: kind, category, read flag and path, tab-separated,
// in UTF-8.
inline std::vector<receipt_item> read_receipt(const std::filesystem::path& file) {
    std::vector<receipt_item> items;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream fields(line);
        receipt_item item;
        int read = 1;
        std::string path;
        fields >> item.kind >> item.category >> read;
        fields.get();
        std::getline(fields, path);
        item.read = read != 0;
        item.path = std::filesystem::path(std::u8string(path.begin(), path.end()));
        items.push_back(item);
    }
    return items;
}

// Whether an uninstallation leaves a logged file: shared files always,
// private parameters when the user keeps them, and whatever the log's broken
// line hides.
inline bool file_survives(const receipt_item& item, bool keep_private) {
    return !item.read || item.category == log_category::never_removed ||
           (item.category == log_category::private_parameter && keep_private);
}

inline bool lies_below(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::wstring& text = path.native();
    const std::wstring prefix = folder.native() + L"\\";
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The files and folders that an uninstallation leaves: the surviving files,
// and the logged folders that hold one of them or that the broken log hides.
// Everything else logged is gone in the end, the uninstaller's own file and
// folders among it.
inline std::vector<std::filesystem::path> expected_survivors(const std::vector<receipt_item>& items,
                                                             bool keep_private) {
    std::vector<std::filesystem::path> files;
    for (const receipt_item& item : items) {
        if (item.kind >= log_kind::first_file && item.kind <= log_kind::last_file &&
            file_survives(item, keep_private)) {
            files.push_back(item.path);
        }
    }
    std::vector<std::filesystem::path> survivors = files;
    for (const receipt_item& item : items) {
        if (item.kind == log_kind::folder &&
            (!item.read ||
             std::any_of(files.begin(), files.end(), [&](const auto& file) { return lies_below(file, item.path); }))) {
            survivors.push_back(item.path);
        }
    }
    return survivors;
}

}  // namespace sample
