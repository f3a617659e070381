#pragma once
// Result codes in Direct3D's shape, for the set-up steps that report one to
// their caller: zero or above is success.

#include <cstdint>

namespace gpu {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

constexpr bool Succeeded(HRESULT result) { return result >= 0; }
constexpr bool Failed(HRESULT result) { return result < 0; }

}  // namespace gpu
