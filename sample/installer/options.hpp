#pragma once
// What the sample installer is asked to do, from its command line:
//   planora_sample_installer [--root DIR] [--language N] [--encoding utf8|utf16]
//                            [--broken] [--files N] [--unregister-exit-code N]
//                            [--receipt FILE]

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sample {

enum class log_encoding { utf8, utf16 };

struct options {
    // Program files and ProgramData go below this folder instead of the
    // system's own, so that a test keeps its installation to itself.
    std::filesystem::path root;
    // The "WkLanguage" value of the uninstall entry, when one is wanted.
    std::optional<std::uint32_t> language;
    log_encoding encoding = log_encoding::utf8;
    // A line that breaks the log's grammar in the middle of its items.
    bool broken = false;
    // Data files beyond the few that every installation has, spread over
    // folders of a hundred files each.
    std::uint32_t files = 0;
    // What the sample product's unregistration run exits with.
    std::int32_t unregister_exit_code = 0;
    // Where to list every logged item with what the uninstaller should do
    // with it, for a demonstration or a test to check afterwards.
    std::filesystem::path receipt;
};

// The options, or nothing (with the reason in `error`) when the arguments
// are not understood.
std::optional<options> parse_options(const std::vector<std::wstring>& arguments, std::wstring& error);

}  // namespace sample
