#pragma once
// Text output for the export formats: a buffered writer with text-mode line
// ends (every "\n" written becomes CR LF), exact printf numbers and names
// converted to a chosen 8-bit encoding; and the process-wide export encoding
// in which 8-bit text files are written.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace framework {

class OutputFile;

enum class TextEncoding {
  Utf8,         // unpaired surrogates become U+FFFD, so the output is valid UTF-8
  Latin1,       // U+0000..U+00FF as one byte of the same value, anything else "?"
  CodePage932,  // Shift_JIS as Windows has it, "?" for what it cannot hold
};

// The encoding of 8-bit export files: Latin1 from start-up; the script
// export switches it to CodePage932 for the rest of the process.
TextEncoding GetExportEncoding();
void SetExportEncoding(TextEncoding encoding);

// Program text (UTF-8, WTF-8 for unpaired surrogates) in `encoding`. Each
// character that the encoding cannot hold, an unpaired surrogate and each
// byte of malformed input included, becomes one "?".
std::string EncodeText(std::string_view text, TextEncoding encoding);

class TextWriter {
 public:
  // Writes to `file`, or appends to `bytes`. Names are converted to
  // `nameEncoding`.
  TextWriter(OutputFile& file, TextEncoding nameEncoding);
  TextWriter(std::string& bytes, TextEncoding nameEncoding);
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  // Drops what was not flushed (a writer abandoned after a failure).
  ~TextWriter();

  // ASCII text of the format, as it is.
  TextWriter& Text(std::string_view text);
  // Program text converted to the name encoding.
  TextWriter& Name(std::string_view text);
  // Bytes as they are, without line-end translation (signatures).
  TextWriter& Raw(std::string_view bytes);
  // printf("%.<decimals>f", double(value)).
  TextWriter& Fixed(float value, int decimals);
  // printf("%d", value).
  TextWriter& Int(int value);

  // Hands everything buffered to the file. Throws FileException.
  void Flush();

 private:
  void Ensure(size_t room) {
    if (static_cast<size_t>(end_ - next_) < room) Drain();
  }
  void Drain();

  OutputFile* file_ = nullptr;
  std::string* bytes_ = nullptr;
  TextEncoding nameEncoding_;
  std::unique_ptr<char[]> buffer_;
  char* next_;
  char* end_;
};

}  // namespace framework
