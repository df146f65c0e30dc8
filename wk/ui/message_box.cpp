#include "wk/ui/message_box.hpp"

#include "wk/l10n/language.hpp"
#include "wk/l10n/string_table.hpp"
#include "wk/ui/modal_scope.hpp"
#include "wk/ui/ui_hooks.hpp"

#include <string>

namespace wk {
namespace {

constexpr UINT icon_bits = MB_ICONMASK;  // 0xF0
constexpr UINT type_bits = MB_TYPEMASK;  // 0xF

// The state of one call. Members go in reverse order, so its destruction,
// also by an exception, frees the loaded texts before it ends the scope.
struct message_box_context {
    message_box_context(const wchar_t* text, const wchar_t* caption, UINT flags)
        : scope((flags & type_bits) != MB_OK), text(text), caption(caption), flags(flags) {}

    modal_scope scope;
    resource_text text;
    resource_text caption;
    std::wstring default_caption_text;
    UINT flags;
};

UINT default_icon(UINT flags) {
    switch (flags & type_bits) {
    case MB_OK:
    case MB_OKCANCEL:
        return MB_ICONEXCLAMATION;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return MB_ICONQUESTION;
    default:
        return 0;
    }
}

bool reads_right_to_left(HWND owner) {
    if (owner != nullptr) {
        return (GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    }
    return is_rtl_language(default_language(0));
}

}  // namespace

int message_box(const wchar_t* text, const wchar_t* caption, UINT flags) {
    message_box_context box(text, caption, flags);
    if ((box.flags & icon_bits) == 0) {
        box.flags |= default_icon(box.flags);
    }
    if (reads_right_to_left(box.scope.owner())) {
        box.flags |= MB_RTLREADING;
    }

    if (box.scope.quiet()) {
        OutputDebugStringW((std::wstring(box.text.get()) + L"\n").c_str());
        return IDOK;
    }

    const wchar_t* shown_caption = nullptr;
    if (caption == nullptr || (!IS_INTRESOURCE(caption) && caption[0] == L'\0')) {
        box.default_caption_text = default_caption();
        shown_caption = box.default_caption_text.c_str();
    } else {
        shown_caption = box.caption.get();
    }
    const wchar_t* shown_text = box.text.get();

    // MessageBoxW cannot show a user icon without its module: such a box
    // shows none.
    if ((box.flags & icon_bits) == MB_USERICON) {
        box.flags &= ~icon_bits;
    }
    return MessageBoxW(box.scope.owner(), shown_text, shown_caption, box.flags);
}

}  // namespace wk
