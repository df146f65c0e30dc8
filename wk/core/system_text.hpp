#pragma once
// Owns wide text that a system call allocated for its caller, and frees it
// with that call's own deallocator.

#include <windows.h>
#include <objbase.h>

namespace wk {

template <auto release>
class system_text {
public:
    system_text() = default;
    system_text(const system_text&) = delete;
    system_text& operator=(const system_text&) = delete;
    ~system_text() { release(text_); }

    wchar_t** receiver() { return &text_; }
    const wchar_t* get() const { return text_; }

private:
    wchar_t* text_ = nullptr;
};

// Text from FormatMessageW with FORMAT_MESSAGE_ALLOCATE_BUFFER.
using local_text = system_text<&LocalFree>;
// Text from the shell's COM task allocator, such as SHGetKnownFolderPath's.
using co_task_text = system_text<&CoTaskMemFree>;

}  // namespace wk
