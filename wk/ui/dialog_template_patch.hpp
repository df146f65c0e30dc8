#pragma once
// A dialog template of the loaded resources, made writable for the few steps
// of one change, so that every dialog created from it afterwards is laid out
// right to left.

#include <windows.h>

namespace wk {

class dialog_template_patch {
public:
    // Finds template `id` in the language state's resource module and makes
    // its fixed header writable. Without the template, or when its memory
    // cannot be made writable, `header` stays null.
    explicit dialog_template_patch(WORD id);
    // Gives the header its previous page protection back; the changed style
    // stays for the rest of the process.
    ~dialog_template_patch();

    dialog_template_patch(const dialog_template_patch&) = delete;
    dialog_template_patch& operator=(const dialog_template_patch&) = delete;

    // Adds WS_EX_LAYOUTRTL to an extended template's extended style; a plain
    // template stays as it is. Only for a patch whose `header` is not null.
    void set_rtl_layout();

    HGLOBAL resource = nullptr;     // the loaded template, null when not found
    BYTE* header = nullptr;         // its first byte, null when not usable
    DWORD previous_protection = 0;  // the header's protection before the patch
};

}  // namespace wk
