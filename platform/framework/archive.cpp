/*
 * Reads and writes little-endian integers, floats and length-prefixed strings, either over a
 * caller's memory block or over a file through a 4096-byte buffer. The ForLoading and ForStoring
 * factories pick the source or sink: memory output appends straight to the caller's vector, while
 * file output collects bytes in buffer_ until a write would overflow it or Flush runs. On loading,
 * data_ and size_ describe the bytes at hand, position_ is the read point, and Refill tops the
 * buffer up from the file. Reads past the end throw ArchiveException, and counts and string
 * lengths are checked against Remaining before anything is allocated.
 */
#include "platform/framework/archive.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/file.h"
#include "platform/framework/file_error.h"
#include "platform/framework/text.h"

namespace framework {
namespace {

constexpr size_t kBufferSize = 4096;

}  // namespace

Archive Archive::ForLoading(const void* data, size_t size) {
  Archive archive;
  archive.data_ = static_cast<const unsigned char*>(data);
  archive.size_ = size;
  return archive;
}

Archive Archive::ForLoading(InputFile& file) {
  Archive archive;
  archive.input_ = &file;
  archive.buffer_.resize(kBufferSize);
  // data_ points into buffer_, which Refill fills from the file as reads use it up.
  archive.data_ = archive.buffer_.data();
  return archive;
}

Archive Archive::ForStoring(std::vector<unsigned char>& bytes) {
  Archive archive;
  archive.storing_ = true;
  // No buffer is used: WriteBytes appends to `bytes` at once, so Flush has nothing to do.
  archive.memoryOut_ = &bytes;
  return archive;
}

Archive Archive::ForStoring(OutputFile& file) {
  Archive archive;
  archive.storing_ = true;
  archive.output_ = &file;
  archive.buffer_.reserve(kBufferSize);
  return archive;
}

uint64_t Archive::Remaining() const {
  const uint64_t buffered = size_ - position_;
  // Bytes already in the buffer but not yet read, plus what the file still holds.
  return input_ != nullptr ? buffered + input_->Remaining() : buffered;
}

void Archive::Flush() {
  if (output_ != nullptr && !buffer_.empty()) {
    output_->Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
}

void Archive::WriteBytes(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (memoryOut_ != nullptr) {
    memoryOut_->insert(memoryOut_->end(), bytes, bytes + size);
    return;
  }
  // Flushing first keeps byte order when a large write goes straight to the file. For example,
  // 4,000 buffered bytes plus 200 new ones flush the 4,000 and then buffer the 200; 100 buffered
  // plus 5,000 new flush the 100 and write the 5,000 directly.
  if (buffer_.size() + size > kBufferSize) Flush();
  if (size >= kBufferSize) {
    output_->Write(bytes, size);
    return;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void Archive::Refill() {
  // Memory input has nothing to refill, so ReadBytes then throws EndOfFile at the end of the
  // block.
  if (input_ == nullptr) return;
  // Moves the unread bytes to the front, then fills the rest from the file.
  const size_t left = size_ - position_;
  std::memmove(buffer_.data(), buffer_.data() + position_, left);
  // Read may return fewer bytes than asked; when it returns none, size_ stays equal to position_
  // and ReadBytes throws.
  size_ = left + input_->Read(buffer_.data() + left, kBufferSize - left);
  position_ = 0;
  data_ = buffer_.data();
}

void Archive::ReadBytes(void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    if (position_ == size_) {
      Refill();
      // Bytes copied before the throw stay in `data`, and the read point stays past them.
      if (position_ == size_) throw ArchiveException(ArchiveException::Cause::EndOfFile);
    }
    const size_t n = std::min(size, size_ - position_);
    std::memcpy(bytes, data_ + position_, n);
    position_ += n;
    bytes += n;
    size -= n;
  }
}

uint8_t Archive::ReadByte() {
  unsigned char b;
  ReadBytes(&b, 1);
  return b;
}

uint16_t Archive::ReadUint16() {
  unsigned char b[2];
  ReadBytes(b, 2);
  // Low byte first: the bytes 34 12 give 0x1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Archive::ReadUint32() {
  unsigned char b[4];
  ReadBytes(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

Archive& Archive::operator<<(int32_t value) {
  // The unsigned cast keeps the bit pattern, so -1 is written as FF FF FF FF.
  const auto v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  WriteBytes(b, 4);
  return *this;
}

Archive& Archive::operator<<(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // The float's raw bits go out through the int32 path, and operator>>(float&) reads them back the
  // same way.
  return *this << static_cast<int32_t>(bits);
}

Archive& Archive::operator>>(int32_t& value) {
  value = static_cast<int32_t>(ReadUint32());
  return *this;
}

Archive& Archive::operator>>(float& value) {
  const uint32_t bits = ReadUint32();
  std::memcpy(&value, &bits, 4);
  return *this;
}

Archive& Archive::operator<<(const std::string& text) {
  const std::u16string units = Utf8ToUtf16(text);
  const uint64_t length = units.size();
  // Every length form is introduced by the Unicode tag FF FE FF.
  std::vector<unsigned char> head = {0xFF, 0xFE, 0xFF};
  const auto put16 = [&](uint32_t v) {
    head.push_back(static_cast<unsigned char>(v));
    head.push_back(static_cast<unsigned char>(v >> 8));
  };
  // Writing always uses the UTF-16 form. For example, 300 units give FF FE FF FF 2C 01, and a
  // length of 0xFFFE or more gives FF FE FF FF FF FF followed by the 32-bit length.
  if (length < 255) {
    head.push_back(static_cast<unsigned char>(length));
  } else if (length < 0xFFFE) {
    head.push_back(0xFF);
    put16(static_cast<uint32_t>(length));
  } else {
    // A string of 2^32 - 1 units or more cannot arise from a text that
    // fits in memory twice over; the 32-bit form covers everything else.
    head.push_back(0xFF);
    put16(0xFFFF);
    put16(static_cast<uint32_t>(length));
    put16(static_cast<uint32_t>(length >> 16));
  }
  WriteBytes(head.data(), head.size());
  std::vector<unsigned char> bytes(units.size() * 2);
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<unsigned char>(units[i]);
    bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
  WriteBytes(bytes.data(), bytes.size());
  return *this;
}

Archive& Archive::operator>>(std::string& text) {
  bool wide = false;
  // Without the FF FE FF tag, the length counts the bytes of 8-bit text. A first byte of FF
  // escapes to a 16-bit length, FFFF to a 32-bit one and FFFFFFFF to a 64-bit one; for example, FF
  // 2C 01 introduces 300 bytes.
  uint64_t length = ReadByte();
  if (length == 0xFF) {
    uint32_t w = ReadUint16();
    if (w == 0xFFFE) {
      wide = true;
      length = ReadByte();
      if (length == 0xFF) w = ReadUint16();
    }
    if (length == 0xFF) {
      if (w < 0xFFFF) {
        length = w;
      } else {
        const uint32_t d = ReadUint32();
        if (d < 0xFFFFFFFFu) {
          length = d;
        } else {
          const uint64_t low = ReadUint32();
          const uint64_t high = ReadUint32();
          length = low | (high << 32);
          if (length >= (uint64_t{1} << 31)) throw ArchiveException(ArchiveException::Cause::Generic);
        }
      }
    }
  }
  // Refusing 2^31 units or more keeps the byte count below 2^32.
  if (wide && length >= (uint64_t{1} << 31)) throw ArchiveException(ArchiveException::Cause::Generic);
  const uint64_t byteCount = wide ? length * 2 : length;
  // A forged length is refused before the string is allocated, because it cannot exceed what the
  // input still holds.
  if (byteCount > Remaining()) throw ArchiveException(ArchiveException::Cause::EndOfFile);

  std::string bytes(static_cast<size_t>(byteCount), '\0');
  ReadBytes(bytes.data(), bytes.size());
  if (!wide) {
    text = DecodeEightBitText(bytes);
    return *this;
  }
  std::u16string units(static_cast<size_t>(length), u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  text = Utf16ToUtf8(units);
  return *this;
}

size_t Archive::ReadCount(size_t minimumEntrySize) {
  int32_t count;
  *this >> count;
  // A count is refused when its entries, each at least minimumEntrySize bytes, could not fit in
  // what is left. For example, 1,000,000 entries of 8 bytes each against 100 remaining bytes
  // throws BadCount before the caller allocates.
  if (count < 0) throw ArchiveException(ArchiveException::Cause::BadCount);
  const uint64_t needed = static_cast<uint64_t>(count) * minimumEntrySize;
  if (needed > Remaining()) throw ArchiveException(ArchiveException::Cause::BadCount);
  return static_cast<size_t>(count);
}

}  // namespace framework
