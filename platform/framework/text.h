#pragma once
// Text of the program: UTF-8 in std::string. Conversions at the boundaries
// (UTF-16 archives, 8-bit texts from files) and the comparisons and
// formatting the rest of the program relies on.
//
// UTF-16 that is not valid Unicode (an unpaired surrogate) is kept through a
// round trip: such a code unit is written as its generalised UTF-8 three-byte
// form (WTF-8), and read back to the same code unit.

#include <string>
#include <string_view>

namespace framework {

// UTF-16 code units to UTF-8 (unpaired surrogates as WTF-8).
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 (or WTF-8) to UTF-16. A byte that starts no valid sequence becomes
// U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Strict UTF-8: no surrogates, no overlong forms, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// An 8-bit text from a file: taken as UTF-8 when it is valid UTF-8,
// otherwise decoded from code page 932 (older Japanese tools). Bytes that
// are not valid in code page 932 either become U+FFFD.
std::string DecodeEightBitText(std::string_view bytes);

// Program text to code page 932; characters it cannot hold become '?'.
std::string EncodeCodePage932(std::string_view text);

// Equality that folds only the ASCII letters A-Z to a-z, as the C run-time's
// default locale does for case-insensitive comparison.
bool EqualsNoCase(std::string_view a, std::string_view b);

// printf-style formatting with the C library's rules.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace framework
