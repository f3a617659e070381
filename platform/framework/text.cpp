/*
 * Converts program text between UTF-8, WTF-8, UTF-16 and code page 932, and supplies ASCII
 * case-insensitive equality and printf formatting. DecodeOne is the one UTF-8 sequence decoder:
 * Utf8ToUtf16 calls it allowing surrogates, IsValidUtf8 calls it strictly, and Convert uses it to
 * skip a whole character after iconv rejects input. AppendUtf8 is the matching encoder behind
 * Utf16ToUtf8.
 */
#include "platform/framework/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace framework {
namespace {

// Writes c in the shortest form. Surrogate values are not excluded, so an unpaired surrogate gets
// its three-byte WTF-8 form. Example: U+00E9 takes the two-byte branch, 0xC0 | 0x03 then 0x80 |
// 0x29, giving C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one sequence at text[i]. Gives the code point and its length, or
// length 0 when no valid sequence starts there. allowSurrogates admits the
// WTF-8 forms of U+D800..U+DFFF.
struct Decoded {
  char32_t code;
  size_t length;
};

Decoded DecodeOne(std::string_view text, size_t i, bool allowSurrogates) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  size_t length;
  char32_t code;
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, code = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, code = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, code = b0 & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte (10xxxxxx) or a byte 0xF8 and above cannot start a sequence.
    return {0, 0};
  }
  // A sequence cut short by the end of the text is rejected here, before any byte past the end is
  // read.
  if (text.size() - i < length) return {0, 0};
  for (size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (b & 0x3F);
  }
  // minimum rejects overlong forms: C0 AF yields 0x2F, which is below 0x80. Lead bytes F5 to F7
  // pass the mask but give values above 0x10FFFF.
  if (code < minimum || code > 0x10FFFF) return {0, 0};
  if (code >= 0xD800 && code <= 0xDFFF && !allowSurrogates) return {0, 0};
  return {code, length};
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate directly followed by a low one is combined: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. Any other surrogate unit is encoded alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    Decoded d = DecodeOne(text, i, true);
    // Advancing a single byte means a truncated sequence gives one U+FFFD per byte, for example
    // two for E3 83.
    if (d.length == 0) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += d.length;
    if (d.code >= 0x10000) {
      const char32_t v = d.code - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.code);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    Decoded d = DecodeOne(bytes, i, false);
    if (d.length == 0) return false;
    i += d.length;
  }
  return true;
}

namespace {

// Converts with iconv, replacing what cannot be converted by `replacement`.
// A failure skips one input byte, or one whole sequence when the input is
// UTF-8, so that one character gives one replacement.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement) {
  const bool fromUtf8 = std::string_view(from) == "UTF-8";
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 3);
  char buffer[1024];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    // E2BIG only means the 1024-byte buffer filled; the converted part is already appended and the
    // loop goes on. Any other error, an unconvertible or incomplete sequence, costs one
    // replacement.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += replacement;
      size_t skip = 1;
      if (fromUtf8) {
        const Decoded d = DecodeOne(std::string_view(src, srcLeft), 0, true);
        if (d.length > 0) skip = d.length;
      }
      src += skip;
      srcLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string DecodeEightBitText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Convert("UTF-8", "CP932", bytes, "\xEF\xBF\xBD");
}

std::string EncodeCodePage932(std::string_view text) {
  return Convert("CP932", "UTF-8", text, "?");
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // The first pass, on the copied va_list, only measures. The second, on the original, writes into
  // room for the terminator, which is then cut off. A zero or negative length leaves the result
  // empty.
  if (length > 0) {
    out.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return out;
}

}  // namespace framework
