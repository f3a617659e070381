/*
 * Encodes program text for export files and buffers writer output. EncodeText picks a per-encoding
 * routine; Latin-1 and the UTF-8 repair go through UTF-16, so a surrogate pair counts as one
 * character. TextWriter fills a 256 KiB heap buffer between next_ and end_. Each writing method
 * first calls Ensure, which drains the buffer to the file or the string when too little room is
 * left.
 */
#include "platform/framework/text_writer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/framework/file.h"
#include "platform/framework/number_format.h"
#include "platform/framework/text.h"

namespace framework {
namespace {

constexpr size_t kBufferSize = 1 << 18;

// Atomic so that threads can read and switch the encoding without a data race.
std::atomic<TextEncoding> g_exportEncoding{TextEncoding::Latin1};

// Whether units[i] and units[i + 1] form a surrogate pair: one character.
bool StartsSurrogatePair(const std::u16string& units, size_t i) {
  return units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
         units[i + 1] <= 0xDFFF;
}

std::string EncodeLatin1(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    // Malformed input bytes arrive here as U+FFFD and so also become '?'. A surrogate pair gives a
    // single '?' because its second unit is skipped.
    if (c <= 0xFF) {
      out += static_cast<char>(c);
      continue;
    }
    out += '?';
    if (StartsSurrogatePair(units, i)) ++i;
  }
  return out;
}

std::string EncodeUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  // Reached only for invalid input; Utf8ToUtf16 has already turned malformed bytes into U+FFFD, so
  // the loop only replaces unpaired surrogates.
  std::u16string units = Utf8ToUtf16(text);
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (StartsSurrogatePair(units, i)) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      units[i] = u'\uFFFD';
    }
  }
  return Utf16ToUtf8(units);
}

}  // namespace

TextEncoding GetExportEncoding() { return g_exportEncoding.load(); }

void SetExportEncoding(TextEncoding encoding) { g_exportEncoding.store(encoding); }

std::string EncodeText(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Latin1:
      return EncodeLatin1(text);
    case TextEncoding::CodePage932:
      return EncodeCodePage932(text);
    case TextEncoding::Utf8:
      break;
  }
  // Utf8 breaks out of the switch to reach this line, as does any value outside the enumeration.
  return EncodeUtf8(text);
}

TextWriter::TextWriter(OutputFile& file, TextEncoding nameEncoding)
    : file_(&file), nameEncoding_(nameEncoding), buffer_(new char[kBufferSize]) {
  next_ = buffer_.get();
  end_ = next_ + kBufferSize;
}

TextWriter::TextWriter(std::string& bytes, TextEncoding nameEncoding)
    : bytes_(&bytes), nameEncoding_(nameEncoding), buffer_(new char[kBufferSize]) {
  next_ = buffer_.get();
  end_ = next_ + kBufferSize;
}

TextWriter::~TextWriter() = default;

void TextWriter::Drain() {
  const size_t size = static_cast<size_t>(next_ - buffer_.get());
  // next_ is reset before the write, so if Write throws, the buffered bytes are already discarded.
  next_ = buffer_.get();
  if (file_ != nullptr) {
    file_->Write(buffer_.get(), size);
  } else {
    bytes_->append(buffer_.get(), size);
  }
}

void TextWriter::Flush() { Drain(); }

TextWriter& TextWriter::Text(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Two bytes guarantee that at least one input byte, even a line end, fits. With 5 bytes of
    // room n is 2, needing at most 4 once each '\n' gains its '\r'.
    Ensure(2);
    // As much as fits even when every byte is a line end.
    const size_t n = std::min(static_cast<size_t>(end_ - next_) / 2, text.size() - i);
    for (const char c : text.substr(i, n)) {
      if (c == '\n') *next_++ = '\r';
      *next_++ = c;
    }
    i += n;
  }
  return *this;
}

TextWriter& TextWriter::Name(std::string_view text) {
  if (nameEncoding_ == TextEncoding::Utf8 && IsValidUtf8(text)) return Text(text);
  return Text(EncodeText(text, nameEncoding_));
}

TextWriter& TextWriter::Raw(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    Ensure(1);
    const size_t n = std::min(static_cast<size_t>(end_ - next_), bytes.size() - i);
    std::memcpy(next_, bytes.data() + i, n);
    next_ += n;
    i += n;
  }
  return *this;
}

TextWriter& TextWriter::Fixed(float value, int decimals) {
  // The formatters write straight into the buffer and return the new end, so their worst-case
  // length must be free beforehand.
  Ensure(kMaxFixedLength);
  next_ = FormatFixed(next_, value, decimals);
  return *this;
}

TextWriter& TextWriter::Int(int value) {
  Ensure(kMaxIntLength);
  next_ = FormatInt(next_, value);
  return *this;
}

}  // namespace framework
