#pragma once
// What the product's installer and executable agree on with this program,
// besides their uninstall entry (uninstaller/uninstall_key.hpp): the name of
// the install log and the switches that unregister the product. Only a
// header, so that the sample installer and the sample product, which stand
// in for them, use the same names.

// The file name of the install log that the product's installer writes.
inline constexpr wchar_t install_log_name[] = L"Uninstall.ulog";

// The switches appended to the product's quoted path: the whole
// unregistration, or only its file types when the user keeps the private
// parameters.
inline constexpr wchar_t unregister_switch[] = L" /unregister /Background";
inline constexpr wchar_t unregister_file_types_switch[] = L" /UnregFileType /Background";
