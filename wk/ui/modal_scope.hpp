#pragma once
// What brackets one message box: its owner window, enabled for the box, the
// window to enable again afterwards, the modal notifications and the quiet
// mode in which the box is not shown at all.

#include <windows.h>

namespace wk {

class modal_scope {
public:
    // Only a box without buttons beyond OK (has_buttons false) may be quiet.
    explicit modal_scope(bool has_buttons);
    modal_scope(const modal_scope&) = delete;
    modal_scope& operator=(const modal_scope&) = delete;
    ~modal_scope();

    HWND owner() const { return owner_; }
    bool quiet() const { return quiet_; }

private:
    HWND reenable_ = nullptr;
    HWND owner_ = nullptr;
    bool quiet_ = false;
};

}  // namespace wk
