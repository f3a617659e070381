// Binary FBX: a 27-byte header, then nested records whose headers give the
// absolute end offset, the value count and the byte length of the values.
// Records are 13-byte headers before version 7500 and 25-byte ones after.
// Numbers are little-endian unless header byte 22 says otherwise; a
// big-endian file swaps every number, array elements included (inflated
// arrays after inflating).

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/fbx/document.h"

namespace fbx {
namespace {

// Mesh arrays that the scene never reads.
bool IsUnusedArray(std::string_view record) {
  static constexpr std::string_view kUnused[] = {
      "Normals",  "NormalsW",  "NormalsIndex", "Binormals",  "BinormalsW", "BinormalsIndex", "Tangents",
      "TangentsW", "TangentsIndex", "Colors", "ColorIndex", "Smoothing", "Edges", "EdgeCrease", "VertexCrease",
      "Visibility", "Holes"};
  for (std::string_view name : kUnused)
    if (record == name) return true;
  return false;
}

class BinaryReader {
 public:
  BinaryReader(std::span<const uint8_t> bytes, const LoadOptions& options, Document& doc)
      : bytes_(bytes), options_(options), doc_(doc), array_budget_(ArrayBudget(bytes.size(), options)) {}

  void Run() {
    if (bytes_.size() < 27) {
      Fail(ErrorKind::kTruncated, "header", bytes_.size());
      return;
    }
    if (bytes_[18] != ' ' || bytes_[19] != ' ' || bytes_[20] != 0 || bytes_[21] != 0x1A) {
      // Seen in the wild: every zero byte replaced by a space, as by a
      // text-mode copy. Nothing of such a file can be trusted.
      Fail(ErrorKind::kCorrupt, "damaged binary header", 18);
      return;
    }
    swap_ = bytes_[22] != 0;
    uint32_t version = Read32(23);
    doc_.version = version;
    // Files before 6.0 all say 3000 here (3ds Max 7 and 2009 among them);
    // their header extension names the real version.
    if (version < 3000) {
      Fail(ErrorKind::kUnsupported, "version " + std::to_string(version), 23);
      return;
    }
    if (version >= 8000) {
      Fail(ErrorKind::kUnsupported, "FBX version " + std::to_string(version) + " is 8.0 or newer", 23);
      return;
    }
    wide_ = version >= 7500;
    uint64_t pos = 27;
    doc_.root.children.reserve(CountRecords(pos, bytes_.size()));
    ParseList(pos, bytes_.size(), doc_.root, 0, /*top_level=*/true);
    if (version < 6000) doc_.version = HeaderExtensionVersion(version);
  }

 private:
  // Reads records from `pos` until a null record or `end`. Complete records
  // are appended to `parent`; the first failure stops everything.
  bool ParseList(uint64_t& pos, uint64_t end, Record& parent, uint32_t depth, bool top_level) {
    const uint64_t header = wide_ ? 25 : 13;
    while (pos < end) {
      if (end - pos < header) {
        // The top level may end without its null record (some writers stop
        // right after the last record); a child list may not.
        if (top_level && IsZero(pos, end - pos)) return true;
        return Fail(ErrorKind::kTruncated, "record header", pos);
      }
      uint64_t end_offset = wide_ ? Read64(pos) : Read32(pos);
      uint64_t value_count = wide_ ? Read64(pos + 8) : Read32(pos + 4);
      uint64_t values_length = wide_ ? Read64(pos + 16) : Read32(pos + 8);
      uint8_t name_length = bytes_[pos + header - 1];
      uint64_t start = pos;
      if (end_offset == 0) {
        if (name_length == 0) {
          if (value_count != 0 || values_length != 0) return Fail(ErrorKind::kCorrupt, "null record with content", pos);
          pos += header;
          return true;
        }
        // Seen in the wild (a "Creator" record of Maya 2019): a named record
        // with no end offset. Its values still say where it ends; it has no
        // children.
        if (end - start < header + name_length || values_length > end - start - header - name_length)
          return Fail(ErrorKind::kCorrupt, "record without end offset", pos);
        end_offset = start + header + name_length + values_length;
      }
      if (end_offset > end || end_offset < start + header + name_length)
        return Fail(ErrorKind::kCorrupt, "record end offset", pos);
      if (depth >= options_.max_depth) return Fail(ErrorKind::kLimit, "nesting too deep", pos);
      uint64_t values_start = start + header + name_length;
      if (values_length > end_offset - values_start)
        return Fail(ErrorKind::kCorrupt, "value list length", pos);
      // Every value takes at least one byte (its type code).
      if (value_count > values_length) return Fail(ErrorKind::kCorrupt, "value count", pos);

      // Read in place; a record that fails in its own values or its list's
      // end is taken back, one whose children fail keeps those read.
      Record& node = parent.children.emplace_back(memory_);
      node.name.assign(reinterpret_cast<const char*>(&bytes_[start + header]), name_length);
      uint64_t values_end = values_start + values_length;
      uint64_t p = values_start;
      node.values.reserve(value_count);
      for (uint64_t i = 0; i < value_count; ++i)
        if (!ParseValue(p, values_end, node)) {
          parent.children.pop_back();
          return false;
        }
      // Values of unknown shape are skipped by their declared length.
      p = values_end;
      if (p < end_offset) {
        node.children.reserve(CountRecords(p, end_offset));
        if (!ParseList(p, end_offset, node, depth + 1, false)) return false;
        if (p != end_offset) {
          parent.children.pop_back();
          return Fail(ErrorKind::kCorrupt, "record children", p);
        }
      }
      pos = end_offset;
    }
    if (!top_level) return Fail(ErrorKind::kTruncated, "missing end of child list", pos);
    return true;
  }

  uint32_t HeaderExtensionVersion(uint32_t fallback) const {
    const Record* header = doc_.root.Find("FBXHeaderExtension");
    const Record* version = header ? header->Find("FBXVersion") : nullptr;
    int64_t v = version ? version->GetInt(0, fallback) : fallback;
    return v > 0 && v < 6000 ? static_cast<uint32_t>(v) : fallback;
  }

  // How many records the list at [pos, end) seems to hold, by their end
  // offsets alone: sizes the list before it is read.
  uint64_t CountRecords(uint64_t pos, uint64_t end) const {
    const uint64_t header = wide_ ? 25 : 13;
    uint64_t count = 0;
    while (end - pos >= header) {
      uint64_t next = wide_ ? Read64(pos) : Read32(pos);
      if (next <= pos || next > end) break;
      ++count;
      pos = next;
    }
    return count;
  }

  bool ParseValue(uint64_t& p, uint64_t end, Record& node) {
    if (p >= end) return Fail(ErrorKind::kCorrupt, "value past its list", p);
    char code = static_cast<char>(bytes_[p++]);
    Value v;
    auto need = [&](uint64_t n) { return end - p >= n; };
    switch (code) {
      case 'Y':
        if (!need(2)) break;
        v.integer = static_cast<int16_t>(Read16(p));
        p += 2;
        node.values.push_back(v);
        return true;
      case 'C': case 'B': case 'Z':
        if (!need(1)) break;
        if (code == 'C') v.type = ValueType::kChar;
        v.integer = bytes_[p];
        p += 1;
        node.values.push_back(v);
        return true;
      case 'I':
        if (!need(4)) break;
        v.integer = static_cast<int32_t>(Read32(p));
        p += 4;
        node.values.push_back(v);
        return true;
      case 'L':
        if (!need(8)) break;
        v.integer = static_cast<int64_t>(Read64(p));
        p += 8;
        node.values.push_back(v);
        return true;
      case 'F': {
        if (!need(4)) break;
        float f = std::bit_cast<float>(Read32(p));
        p += 4;
        v.type = ValueType::kNumber;
        v.number = f;
        node.values.push_back(v);
        return true;
      }
      case 'D': {
        if (!need(8)) break;
        double d = std::bit_cast<double>(Read64(p));
        p += 8;
        v.type = ValueType::kNumber;
        v.number = d;
        node.values.push_back(v);
        return true;
      }
      case 'S': case 'R': {
        if (!need(4)) break;
        uint32_t length = Read32(p);
        p += 4;
        if (!need(length)) break;
        v.type = code == 'S' ? ValueType::kString : ValueType::kRaw;
        v.index = static_cast<uint32_t>(node.strings.size());
        if (node.strings.empty()) node.strings.reserve(node.values.capacity() - node.values.size());
        if (!options_.decode_unused_arrays && std::string_view(node.name) == "Content") {
          node.strings.emplace_back();
        } else {
          node.strings.emplace_back(reinterpret_cast<const char*>(&bytes_[p]), length);
        }
        p += length;
        node.values.push_back(v);
        return true;
      }
      case 'i': case 'l': case 'f': case 'd': case 'b': case 'c':
        return ParseArray(code, p, end, node);
      default:
        return Fail(ErrorKind::kCorrupt, std::string("unknown value type ") + code, p - 1);
    }
    return Fail(ErrorKind::kTruncated, "value", p);
  }

  bool ParseArray(char code, uint64_t& p, uint64_t end, Record& node) {
    if (end - p < 12) return Fail(ErrorKind::kTruncated, "array header", p);
    uint64_t count = Read32(p);
    uint32_t encoding = Read32(p + 4);
    uint64_t stored = Read32(p + 8);
    p += 12;
    Array array;
    uint64_t element = 0;
    switch (code) {
      case 'i': array.type = ArrayType::kInt32; element = 4; break;
      case 'l': array.type = ArrayType::kInt64; element = 8; break;
      case 'f': array.type = ArrayType::kFloat32; element = 4; break;
      case 'd': array.type = ArrayType::kFloat64; element = 8; break;
      default: array.type = ArrayType::kBool; element = 1; break;
    }
    uint64_t size = count * element;  // count < 2^32, so no overflow
    if (encoding == 0) {
      // Some writers leave the stored length 0 for raw arrays; the element
      // count decides.
      stored = size;
    } else if (encoding != 1) {
      return Fail(ErrorKind::kUnsupported, "array encoding", p - 8);
    }
    if (stored > end - p) return Fail(ErrorKind::kTruncated, "array data", p);
    // Arrays that nothing reads cost nothing and count for nothing.
    if (!options_.decode_unused_arrays && IsUnusedArray(node.name)) count = size = 0;
    if (size > options_.max_array_bytes) return Fail(ErrorKind::kLimit, "array too large", p);
    // Deflate cannot expand data by more than about 1032 times; a larger
    // claim is a lie that would make us allocate for nothing.
    if (encoding == 1 && size > stored * 1032 + 64) return Fail(ErrorKind::kCorrupt, "array size claim", p);
    if (size > array_budget_ - total_array_bytes_) return Fail(ErrorKind::kLimit, "arrays too large for the file", p);
    total_array_bytes_ += size;
    void* target = nullptr;
    switch (array.type) {
      case ArrayType::kInt32: array.i32.resize(count); target = array.i32.data(); break;
      case ArrayType::kInt64: array.i64.resize(count); target = array.i64.data(); break;
      case ArrayType::kFloat32: array.f32.resize(count); target = array.f32.data(); break;
      case ArrayType::kFloat64: array.f64.resize(count); target = array.f64.data(); break;
      case ArrayType::kBool: array.b.resize(count); target = array.b.data(); break;
    }
    if (size == 0) {
      // Nothing to decode (empty, or skipped above).
    } else if (encoding == 0) {
      std::memcpy(target, &bytes_[p], size);
    } else if (!Inflate(&bytes_[p], stored, target, size)) {
      return Fail(ErrorKind::kCorrupt, "compressed array", p);
    }
    if (swap_ && element > 1) SwapElements(static_cast<uint8_t*>(target), size, element);
    p += stored;
    node.AddArray(std::move(array));
    return true;
  }

  // A zlib stream that must inflate to exactly `size` bytes. The header is
  // checked here and the deflate data inflated raw: the exact size is the
  // check that matters, and skipping the Adler-32 sum saves a pass. The
  // whole output is known, so a one-shot decoder serves.
  static bool Inflate(const uint8_t* in, uint64_t in_size, void* out, uint64_t size) {
    if (in_size < 2 || (in[0] & 0x0F) != 8 || (in[0] >> 4) > 7 || ((in[0] << 8) | in[1]) % 31 != 0 ||
        (in[1] & 0x20))
      return false;
    Inflater& inflater = ThreadInflater();
    if (!inflater.decoder) {
      inflater.decoder.reset(libdeflate_alloc_decompressor());
      if (!inflater.decoder) return false;
    }
    // The decoder's fast loop stops some 300 bytes before the end of its
    // output, so a small array would be decoded by its slow loop alone: it
    // is decoded into a roomier buffer, and must fill exactly its part.
    if (size < kRoomyBelow) {
      inflater.roomy.resize(size + kRoom);
      size_t actual = 0;
      if (libdeflate_deflate_decompress(inflater.decoder.get(), in + 2, in_size - 2, inflater.roomy.data(),
                                        inflater.roomy.size(), &actual) != LIBDEFLATE_SUCCESS ||
          actual != size)
        return false;
      std::memcpy(out, inflater.roomy.data(), size);
      return true;
    }
    // Without a place for the actual size, a stream that ends early fails
    // as one that runs over does.
    return libdeflate_deflate_decompress(inflater.decoder.get(), in + 2, in_size - 2, out, size, nullptr) ==
           LIBDEFLATE_SUCCESS;
  }
  static constexpr uint64_t kRoomyBelow = 16384, kRoom = 512;

  struct FreeDecoder {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  // The decoder and the small arrays' output, kept by each thread: a small
  // file would spend more on making them than on its arrays.
  struct Inflater {
    std::unique_ptr<libdeflate_decompressor, FreeDecoder> decoder;
    Buffer<uint8_t> roomy;  // at most kRoomyBelow + kRoom bytes
  };
  static Inflater& ThreadInflater() {
    thread_local Inflater inflater;
    return inflater;
  }

  static uint64_t ArrayBudget(uint64_t file_size, const LoadOptions& options) {
    uint64_t ratio = options.array_bytes_per_file_byte;
    uint64_t relative = ratio && file_size > UINT64_MAX / ratio ? UINT64_MAX : file_size * ratio;
    uint64_t allowed =
        relative > UINT64_MAX - options.array_bytes_allowance ? UINT64_MAX : relative + options.array_bytes_allowance;
    return std::min(options.max_total_array_bytes, allowed);
  }

  bool IsZero(uint64_t pos, uint64_t n) const {
    for (uint64_t i = 0; i < n; ++i)
      if (bytes_[pos + i] != 0) return false;
    return true;
  }
  uint16_t Read16(uint64_t p) const {
    uint16_t v = static_cast<uint16_t>(bytes_[p] | bytes_[p + 1] << 8);
    return swap_ ? __builtin_bswap16(v) : v;
  }
  uint32_t Read32(uint64_t p) const {
    uint32_t v;
    std::memcpy(&v, &bytes_[p], 4);
    return swap_ ? __builtin_bswap32(v) : v;
  }
  uint64_t Read64(uint64_t p) const {
    uint64_t v;
    std::memcpy(&v, &bytes_[p], 8);
    return swap_ ? __builtin_bswap64(v) : v;
  }
  static void SwapElements(uint8_t* data, uint64_t size, uint64_t element) {
    if (element == 4) {
      for (uint64_t at = 0; at < size; at += 4) {
        uint32_t v;
        std::memcpy(&v, data + at, 4);
        v = __builtin_bswap32(v);
        std::memcpy(data + at, &v, 4);
      }
    } else {
      for (uint64_t at = 0; at < size; at += 8) {
        uint64_t v;
        std::memcpy(&v, data + at, 8);
        v = __builtin_bswap64(v);
        std::memcpy(data + at, &v, 8);
      }
    }
  }

  bool Fail(ErrorKind kind, std::string message, uint64_t offset) {
    if (!doc_.error) doc_.error = {kind, std::move(message), offset};
    return false;
  }

  std::span<const uint8_t> bytes_;
  const LoadOptions& options_;
  Document& doc_;
  bool wide_ = false;
  bool swap_ = false;  // a big-endian file
  std::pmr::memory_resource* memory_ =
      doc_.memory ? doc_.memory.get() : std::pmr::get_default_resource();  // of the records' lists
  uint64_t array_budget_;  // bytes that all decoded arrays may take
  uint64_t total_array_bytes_ = 0;
};

}  // namespace

void ParseBinary(std::span<const uint8_t> bytes, const LoadOptions& options, Document& doc) {
  BinaryReader(bytes, options, doc).Run();
}

}  // namespace fbx
