#pragma once
// The archive through which serializable objects write and read themselves:
// one class for both directions, the direction chosen when it is made.
//
// Byte format: little-endian 32-bit integers and IEEE single-precision
// floats, fields without gaps, and the archive string: the Unicode tag
// FF FE FF, the length in UTF-16 code units (one byte up to 254, else 0xFF
// and a 16-bit value up to 65533, else 0xFF 0xFFFF and a 32-bit value), then
// the UTF-16LE code units. The reader also takes strings without the tag
// (8-bit text: UTF-8 when valid, otherwise code page 932) and the 64-bit
// length form.
//
// Failures: ArchiveException for malformed or truncated bytes, FileException
// from the file underneath. Nothing read is allocated before the bytes that
// must back it are known to be there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class InputFile;
class OutputFile;

class Archive {
 public:
  // A loading archive over bytes in memory (not copied; they must outlive it).
  static Archive ForLoading(const void* data, size_t size);
  // A loading archive over an open file, read through a 4096-byte buffer.
  static Archive ForLoading(InputFile& file);
  // A storing archive that appends to `bytes`.
  static Archive ForStoring(std::vector<unsigned char>& bytes);
  // A storing archive over an open output file, written through a 4096-byte
  // buffer. Call Flush before committing the file.
  static Archive ForStoring(OutputFile& file);

  Archive(Archive&&) = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  Archive& operator<<(int32_t value);
  Archive& operator<<(float value);
  Archive& operator<<(const std::string& text);  // UTF-8 (WTF-8) written as UTF-16
  Archive& operator>>(int32_t& value);
  Archive& operator>>(float& value);
  Archive& operator>>(std::string& text);  // read into UTF-8 (WTF-8)

  // Only the types of the format: a size_t or a double must be converted on
  // purpose.
  template <typename T>
  Archive& operator<<(T) = delete;
  template <typename T>
  Archive& operator>>(T&) = delete;

  // Reads a count of entries that take at least `minimumEntrySize` bytes
  // each. A negative count, or one whose entries the rest of the archive
  // cannot hold, is an ArchiveException (BadCount).
  size_t ReadCount(size_t minimumEntrySize);

  // Bytes not yet read (loading).
  uint64_t Remaining() const;

  // Hands the buffered bytes on to the file or memory (storing).
  void Flush();

  void WriteBytes(const void* data, size_t size);
  void ReadBytes(void* data, size_t size);

 private:
  Archive() = default;
  uint8_t ReadByte();
  uint16_t ReadUint16();
  uint32_t ReadUint32();
  void Refill();

  bool storing_ = false;
  InputFile* input_ = nullptr;
  OutputFile* output_ = nullptr;
  std::vector<unsigned char>* memoryOut_ = nullptr;
  const unsigned char* data_ = nullptr;  // loading: the bytes at hand
  size_t size_ = 0;
  size_t position_ = 0;
  std::vector<unsigned char> buffer_;
};

}  // namespace framework
