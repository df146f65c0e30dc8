#pragma once
// Owns one kernel-object handle and closes it exactly once. A null handle and
// INVALID_HANDLE_VALUE, the two "no object" answers of the Win32 calls, both
// make an empty holder.

#include <windows.h>

#include <utility>

namespace wk {

class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    unique_handle(unique_handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    unique_handle& operator=(unique_handle&& other) noexcept {
        reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    ~unique_handle() { reset(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    // Closes the held handle, if any, and holds the new one.
    void reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

    // For calls that return a handle through an out parameter; closes the
    // held handle first.
    HANDLE* receiver() {
        reset();
        return &handle_;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace wk
