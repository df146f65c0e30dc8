#pragma once
// The maker's product catalogue: product codes, their registry names, and the
// installed product's executable as the maker's key records it. These serve
// only this program and so stand outside the library's namespace.

#include <cstdint>
#include <filesystem>
#include <string>

// Product family in the bits from 8 up, major version in the low byte.
using product_code = std::int32_t;

// The product this process works for; 0 until the application sets it.
extern product_code current_product_code;

// The name under which the product's installer registers it: its uninstall
// entry, and with " Path" the value of its executable under the maker's key.
// Throws std::logic_error("logic error") for a code outside the catalogue.
std::wstring product_registry_name(product_code code);

// The maker's key under HKEY_LOCAL_MACHINE: Software\Wendrak.
std::wstring maker_key_path();

// The value under the maker's key that holds the product's executable: its
// registry name followed by " Path". Throws as product_registry_name does.
std::wstring product_path_value(product_code code);

// The product's executable, as stored (unexpanded) in its value under the
// maker's key, when that path exists; otherwise, and on every failure, the
// empty path.
std::filesystem::path product_install_path(product_code code);
