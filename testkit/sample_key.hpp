#pragma once
// The sample product's own key below HKEY_LOCAL_MACHINE: what its
// unregistration run is told and what it records.

namespace sample {

inline constexpr wchar_t sample_key[] = L"Software\\Wendrak\\Planora 6 Sample";

}  // namespace sample
