#pragma once
// The deletion helper's file. The uninstaller runs with administrator rights,
// and the user's other programs, which have none, can write where the user's
// environment sends it: the helper's file lies in the system's temporary
// folder, whose way no such program can rename or re-point, and only SYSTEM
// and Administrators may open it. It is created new, written with others
// denied writing and deleting, then opened again for reading, shared for
// reading only, and its bytes are checked, so that what starts later is what
// was written.

#include "wk/core/unique_handle.hpp"

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

// The helper's file name: each '%' a random lower-case hexadecimal digit.
inline constexpr wchar_t helper_file_pattern[] = L"wk-%%%%%.tmp";

// Where a file lies, whatever names lead to it.
struct file_identity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;

    bool operator==(const file_identity&) const = default;
};

// The identity of an open file; none when the system cannot tell it.
std::optional<file_identity> identity_of(HANDLE file);

// The security the helper's file is created with: owned by Administrators,
// full access for SYSTEM and Administrators and nothing for anyone else, and
// nothing inherited from the folder. Throws std::system_error when the
// descriptor cannot be built.
wk::unique_local helper_file_security();

class helper_file {
public:
    // Writes `bytes` into a new file of the helper's name in `folder`; an
    // entry already at a drawn name is never opened or followed. Throws
    // std::system_error when no file can be created or written, and leaves no
    // file behind then.
    helper_file(const std::filesystem::path& folder, std::span<const std::byte> bytes);
    helper_file(const helper_file&) = delete;
    helper_file& operator=(const helper_file&) = delete;
    // Discards the file unless it was handed over.
    ~helper_file();

    const std::filesystem::path& path() const { return path_; }
    const file_identity& identity() const { return identity_; }

    // Opens the written file again for reading and deleting, shared for
    // reading only, and keeps it open: nobody can then write, rename or
    // delete it. True when it opens and is the same file with exactly `bytes`
    // in it.
    bool lock_and_verify(std::span<const std::byte> bytes);

    // Deletes the file now. While it is locked, through the lock, wherever
    // the file now lies (on Windows; Wine deletes by the name the file was
    // opened with, and only while that name still leads to it); otherwise by
    // its path, and only while that is still this file.
    void discard();

    // The helper deletes its file itself: this object leaves it in place.
    void hand_over() { owned_ = false; }

private:
    std::filesystem::path path_;
    file_identity identity_;
    wk::unique_handle lock_;
    // Whether the file is still this object's to delete.
    bool owned_ = true;
};
