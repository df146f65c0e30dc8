#pragma once
// Where a product's installer registers it for removal: below
// HKEY_LOCAL_MACHINE, the system's list of uninstall entries holds one key
// per product, named by the product's registry name. Only a header, so that
// the sample installer, which writes the entry that this program reads and
// deletes, names it and its values the same way.

#include "wk/products/catalogue.hpp"

#include <string>

// Planora 6: the product that this uninstaller removes.
inline constexpr product_code planora_6 = 518;

// The system's list of uninstall entries, below HKEY_LOCAL_MACHINE.
inline constexpr wchar_t uninstall_entries_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The product's own uninstall entry, below HKEY_LOCAL_MACHINE.
inline std::wstring product_uninstall_key(product_code code) {
    return std::wstring(uninstall_entries_key) + L'\\' + product_registry_name(code);
}

// The entry's value that names this program's file; the install log lies
// beside it.
inline constexpr wchar_t uninstall_string_value[] = L"UninstallString";

// The entry's value that holds the language index the installer chose; it
// overrides the user's language.
inline constexpr wchar_t language_value[] = L"WkLanguage";
