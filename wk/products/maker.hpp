#pragma once
// The maker's name: the folder under ProgramData and the roaming application
// data, and the key under HKEY_LOCAL_MACHINE\Software, both carry it.

namespace wk {

inline constexpr wchar_t maker_name[] = L"Wendrak";

}  // namespace wk
