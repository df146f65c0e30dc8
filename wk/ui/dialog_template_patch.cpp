#include "wk/ui/dialog_template_patch.hpp"

#include "wk/l10n/language.hpp"

#include <cstddef>
#include <cstring>

namespace wk {
namespace {

// An extended template (DLGTEMPLATEEX) has the signature 0xFFFF at offset 2
// and a 26-byte fixed header whose extended style lies at offset 8; a plain
// DLGTEMPLATE has an 18-byte header.
constexpr std::size_t signature_offset = 2;
constexpr WORD extended_signature = 0xFFFF;
constexpr std::size_t extended_header_size = 26;
constexpr std::size_t plain_header_size = 18;
constexpr std::size_t extended_style_offset = 8;

bool is_extended(const BYTE* header) {
    WORD signature = 0;
    std::memcpy(&signature, header + signature_offset, sizeof signature);
    return signature == extended_signature;
}

std::size_t header_size(const BYTE* header) {
    return is_extended(header) ? extended_header_size : plain_header_size;
}

}  // namespace

dialog_template_patch::dialog_template_patch(WORD id) {
    const HMODULE module = resource_module();
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (found == nullptr) {
        return;
    }
    resource = LoadResource(module, found);
    if (resource == nullptr) {
        return;
    }
    header = static_cast<BYTE*>(LockResource(resource));
    if (header == nullptr) {
        return;
    }
    // A header that stays read-only is left alone: the dialog keeps its
    // left-to-right layout rather than the process faulting.
    if (!VirtualProtect(header, header_size(header), PAGE_READWRITE, &previous_protection)) {
        header = nullptr;
    }
}

dialog_template_patch::~dialog_template_patch() {
    if (header != nullptr) {
        DWORD patched_protection = 0;
        VirtualProtect(header, header_size(header), previous_protection, &patched_protection);
    }
}

void dialog_template_patch::set_rtl_layout() {
    if (!is_extended(header)) {
        return;
    }
    DWORD ex_style = 0;
    std::memcpy(&ex_style, header + extended_style_offset, sizeof ex_style);
    ex_style |= WS_EX_LAYOUTRTL;
    std::memcpy(header + extended_style_offset, &ex_style, sizeof ex_style);
}

}  // namespace wk
