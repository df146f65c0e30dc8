#pragma once
// The product this uninstaller removes, as the user sees it: its name in the
// current UI language, the window caption that carries it, and where its
// executable is installed.

#include <filesystem>
#include <string>

// "Planora" in French, "Planix" in every other UI language; unless short,
// followed by a blank and the version "6.08a".
std::wstring product_name(bool short_form);

// The product's executable as the maker's key records it, when it exists;
// empty otherwise. Read once, on the first call, and kept for the whole run:
// the current product code must be set before that first call.
std::filesystem::path product_exe_path();

// The caption word ("Uninstaller"), followed, with the product, by " – " and
// the product's long name.
std::wstring window_caption(bool with_product);
