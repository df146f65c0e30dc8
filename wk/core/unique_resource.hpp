#pragma once
// One owning holder for every kind of system handle: a handle type, the call
// that closes it and, where the system has more than one "no object" answer,
// the test for a value that names an object. The holder closes what it holds
// exactly once, on reset or destruction, unless release() handed it on.
// Closing keeps the caller's last error: code that reads GetLastError after a
// holder closed something reads its own call's answer, not the closing one's.

#include <windows.h>

#include <type_traits>
#include <utility>

namespace wk {

// Whether a handle names an object: for most handle types, any but null.
template <typename Handle>
constexpr bool not_null(Handle handle) noexcept {
    return handle != nullptr;
}

template <typename Handle, auto close, auto names_object = &not_null<Handle>>
class unique_resource {
    static_assert(std::is_pointer_v<Handle>, "an empty holder holds null");

public:
    unique_resource() = default;
    // Takes the handle; one that names no object makes an empty holder.
    explicit unique_resource(Handle handle) noexcept : handle_(held(handle)) {}
    unique_resource(unique_resource&& other) noexcept : handle_(other.release()) {}
    unique_resource& operator=(unique_resource&& other) noexcept {
        reset(other.release());
        return *this;
    }
    unique_resource(const unique_resource&) = delete;
    unique_resource& operator=(const unique_resource&) = delete;
    ~unique_resource() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return names_object(handle_); }

    // Closes the held handle, if any, and holds the new one.
    void reset(Handle handle = nullptr) noexcept {
        const Handle old = std::exchange(handle_, held(handle));
        if (names_object(old)) {
            const DWORD last_error = GetLastError();
            close(old);
            SetLastError(last_error);
        }
    }

    // Hands the held handle on: the caller closes it from now on, and the
    // holder is empty.
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, nullptr); }

    // For calls that return a handle through an out parameter: closes the
    // held handle first.
    Handle* receiver() noexcept {
        reset();
        return &handle_;
    }

private:
    static Handle held(Handle handle) noexcept { return names_object(handle) ? handle : nullptr; }

    Handle handle_ = nullptr;
};

}  // namespace wk
