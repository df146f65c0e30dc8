#pragma once
// The deletion helper's file in the temporary folder, which other programs of
// the user may write while this one runs with administrator rights. The file
// is created new under a drawn name and written with others denied writing
// and deleting; then it is opened again for reading, shared for reading only,
// and its bytes are checked, so that what starts later is what was written.

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <span>

// Where a file lies, whatever names lead to it.
struct file_identity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;

    bool operator==(const file_identity&) const = default;
};

class helper_file {
public:
    // Writes `bytes` into a new file named from the pattern "wk-%%%%%.tmp" in
    // the temporary folder. Throws std::system_error when no file can be
    // created or written, and leaves no file behind then.
    explicit helper_file(std::span<const std::byte> bytes);
    helper_file(const helper_file&) = delete;
    helper_file& operator=(const helper_file&) = delete;
    // Deletes the file unless it was handed over, and only while the entry at
    // its path is still the file that this object created.
    ~helper_file();

    const std::filesystem::path& path() const { return path_; }

    // Opens the written file again for reading, shared for reading only, and
    // keeps it open; nobody can then write, rename or delete it. True when
    // it opens and is the same file with exactly `bytes` in it.
    bool lock_and_verify(std::span<const std::byte> bytes);

    // The helper deletes its file itself: this object leaves it in place.
    void hand_over() { handed_over_ = true; }

private:
    std::filesystem::path path_;
    file_identity identity_;
    wk::unique_handle lock_;
    bool handed_over_ = false;
};
