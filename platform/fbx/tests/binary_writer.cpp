/*
 * Serializes a Record tree into the bytes of a binary FBX file for tests. Writer::Run writes the
 * fixed header and then each top-level record through WriteRecord. WriteRecord recurses into
 * children and hands values to WriteValue and arrays to WriteArray. Run then appends a footer.
 * Every number passes through Put or PutAt, so big_endian flips byte order in one place, and the
 * version chooses 4- or 8-byte record header fields. The Add helpers fill a Record's values
 * alongside its string table.
 */
#include "platform/fbx/tests/binary_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace fbx::testing {
namespace {

class Writer {
 public:
  // Versions 7500 and above get 8-byte record header fields; earlier ones get 4-byte fields.
  explicit Writer(const WriteOptions& options) : options_(options), wide_(options.version >= 7500) {}

  // Before the first record come 20 bytes of magic text, a zero, 0x1A, a byte-order flag and the
  // 4-byte version, 27 bytes in all. Each Writer builds one file, because out_ is moved out at the
  // end.
  std::vector<uint8_t> Run(const Record& root) {
    const char magic[] = "Kaydara FBX Binary  ";
    out_.reserve(4096);
    for (int i = 0; i < 20; ++i) out_.push_back(static_cast<uint8_t>(magic[i]));
    out_.push_back(0);
    out_.push_back(0x1A);
    out_.push_back(options_.big_endian ? 1 : 0);
    Put(options_.version, 4);
    // Only a top-level record named Objects passes the flag that widens its children's first
    // value.
    for (const Record& r : root.children) WriteRecord(r, r.name == "Objects");
    WriteNull();
    // The footer: readers ignore it, but real files have one.
    out_.insert(out_.end(), 16, 0xAB);
    out_.insert(out_.end(), 4, 0);
    // Pads to a 16-byte boundary. At 100 bytes, 100 % 16 = 4, so 12 zeros bring the size to 112;
    // an already aligned size gets a full 16.
    out_.insert(out_.end(), 16 - out_.size() % 16, 0);
    Put(options_.version, 4);
    out_.insert(out_.end(), 120, 0);
    const uint8_t tail[16] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                              0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};
    out_.insert(out_.end(), tail, tail + 16);
    return std::move(out_);
  }

 private:
  // Bit offset of byte i in a value of the given width. For 4 bytes, byte 0 takes bits 24 to 31
  // when big-endian and bits 0 to 7 otherwise.
  int Shift(int i, int bytes) const { return 8 * (options_.big_endian ? bytes - 1 - i : i); }
  void Put(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(v >> Shift(i, bytes)));
  }
  void PutAt(size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_[at + i] = static_cast<uint8_t>(v >> Shift(i, bytes));
  }
  int Width() const { return wide_ ? 8 : 4; }
  // Three zero header fields plus a zero name length: 3 x 8 + 1 = 25 bytes when wide, 3 x 4 + 1 =
  // 13 when narrow.
  void WriteNull() { out_.insert(out_.end(), wide_ ? 25 : 13, 0); }

  // Object ids and connection ends are 64-bit in SDK files, whatever
  // their value; other readers insist on it.
  void WriteRecord(const Record& r, bool object_list = false) {
    bool ids = r.name == "C" || r.name == "Connect";
    // The end offset, value count and value byte length are reserved as zeros and patched by PutAt
    // afterwards, because the absolute end is known only after the children are written. For
    // example, a 7400 record "A" at offset 27 with one small integer and no children takes 12 + 1
    // + 1 + 5 bytes, so its fields become 46, 1 and 5.
    size_t header = out_.size();
    out_.insert(out_.end(), 3 * Width(), 0);
    out_.push_back(static_cast<uint8_t>(r.name.size()));
    out_.insert(out_.end(), r.name.begin(), r.name.end());
    size_t values_start = out_.size();
    for (size_t i = 0; i < r.values.size(); ++i) WriteValue(r, r.values[i], ids || (object_list_child_ && i == 0));
    size_t values_length = out_.size() - values_start;
    if (!r.children.empty()) {
      for (const Record& c : r.children) {
        // Set before each child, because deeper recursion clears it, and cleared afterwards so
        // that a later top-level record, which Run writes without setting the flag, reads false.
        object_list_child_ = object_list;
        WriteRecord(c, c.name == "Objects");
        object_list_child_ = false;
      }
      WriteNull();
    }
    PutAt(header, out_.size(), Width());
    PutAt(header + Width(), r.values.size(), Width());
    PutAt(header + 2 * Width(), values_length, Width());
  }

  void WriteValue(const Record& r, const Value& v, bool wide_integer) {
    switch (v.type) {
      case ValueType::kInteger:
        // A value is written as 'I' with 4 bytes when it fits in int32 and is not forced wide,
        // otherwise as 'L' with 8 bytes; 3000000000 exceeds INT32_MAX and so becomes 'L'.
        if (!wide_integer && v.integer >= INT32_MIN && v.integer <= INT32_MAX) {
          out_.push_back('I');
          Put(static_cast<uint64_t>(v.integer), 4);
        } else {
          out_.push_back('L');
          Put(static_cast<uint64_t>(v.integer), 8);
        }
        return;
      case ValueType::kChar:
        out_.push_back('C');
        out_.push_back(static_cast<uint8_t>(v.integer));
        return;
      case ValueType::kNumber: {
        out_.push_back('D');
        uint64_t bits;
        // The double's bit pattern is copied into an integer so that Put can order its bytes like
        // any other number.
        std::memcpy(&bits, &v.number, 8);
        Put(bits, 8);
        return;
      }
      case ValueType::kString:
      case ValueType::kRaw: {
        std::string_view s = r.strings[v.index];
        out_.push_back(v.type == ValueType::kString ? 'S' : 'R');
        Put(s.size(), 4);
        out_.insert(out_.end(), s.begin(), s.end());
        return;
      }
      case ValueType::kArray:
        WriteArray(r.arrays[v.index]);
        return;
    }
  }

  // Written as type code, element count, encoding (0 plain, 1 zlib), byte length and payload. For
  // big-endian output each element's bytes are reversed in a copy, so the Array itself is left
  // unchanged.
  void WriteArray(const Array& a) {
    const void* data = nullptr;
    size_t element = 0;
    char code = 'd';
    switch (a.type) {
      case ArrayType::kInt32: code = 'i'; data = a.i32.data(); element = 4; break;
      case ArrayType::kInt64: code = 'l'; data = a.i64.data(); element = 8; break;
      case ArrayType::kFloat32: code = 'f'; data = a.f32.data(); element = 4; break;
      case ArrayType::kFloat64: code = 'd'; data = a.f64.data(); element = 8; break;
      case ArrayType::kBool: code = 'b'; data = a.b.data(); element = 1; break;
    }
    size_t size = a.size() * element;
    std::vector<uint8_t> swapped;
    if (options_.big_endian && element > 1) {
      swapped.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
      for (size_t at = 0; at < size; at += element) std::reverse(&swapped[at], &swapped[at] + element);
      data = swapped.data();
    }
    out_.push_back(static_cast<uint8_t>(code));
    Put(a.size(), 4);
    if (!options_.compress) {
      Put(0, 4);
      Put(size, 4);
      const uint8_t* p = static_cast<const uint8_t*>(data);
      if (size) out_.insert(out_.end(), p, p + size);
      return;
    }
    uLongf packed_size = compressBound(size);
    std::vector<uint8_t> packed(packed_size);
    // compressBound sized the buffer for the worst case; compress2 at level 1 shrinks packed_size
    // to the bytes it produced, and that count is the recorded length.
    compress2(packed.data(), &packed_size, static_cast<const Bytef*>(data), size, 1);
    Put(1, 4);
    Put(packed_size, 4);
    out_.insert(out_.end(), packed.begin(), packed.begin() + packed_size);
  }

  WriteOptions options_;
  bool wide_;
  bool object_list_child_ = false;
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> WriteBinary(const Record& root, const WriteOptions& options) { return Writer(options).Run(root); }

Record MakeRecord(const char* name) {
  Record r;
  r.name = name;
  return r;
}

void AddInt(Record& r, int64_t v) {
  Value value;
  value.type = ValueType::kInteger;
  value.integer = v;
  r.values.push_back(value);
}

void AddDouble(Record& r, double v) {
  Value value;
  value.type = ValueType::kNumber;
  value.number = v;
  r.values.push_back(value);
}

void AddString(Record& r, std::string_view s) {
  Value value;
  value.type = ValueType::kString;
  // The index is the string table's size before the append, so it points at the string added next.
  value.index = static_cast<uint32_t>(r.strings.size());
  r.strings.emplace_back(s);
  r.values.push_back(value);
}

void AddArray(Record& r, Array array) { r.AddArray(std::move(array)); }

}  // namespace fbx::testing
