#pragma once
// The first stage of the FBX reader: binary and ASCII files parsed into one
// tree of named nodes, each with a list of values and a list of children.
// Nothing here knows what the nodes mean; objects come later (scene_builder).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fbx {

enum class ErrorKind {
  kNone,
  kFileNotFound,   // the path cannot be opened or read
  kNotFbx,         // neither the binary magic nor an ASCII node at the start
  kUnsupported,    // a version or encoding this reader does not handle
  kTruncated,      // a record or value runs past the end of the bytes
  kCorrupt,        // an offset, count or token that contradicts the file
  kLimit,          // a limit of LoadOptions was reached
};

// One failure: what, a readable message and the byte offset where it was
// noticed (0 when it has none).
struct Error {
  ErrorKind kind = ErrorKind::kNone;
  std::string message;
  uint64_t offset = 0;
  explicit operator bool() const { return kind != ErrorKind::kNone; }
};

// Limits that keep hostile files from exhausting the reader. The defaults
// suit every real file seen; a file that needs more fails with kLimit.
struct LoadOptions {
  uint32_t max_depth = 64;                      // node nesting
  uint64_t max_array_bytes = uint64_t{1} << 31;  // one decoded array
  uint64_t max_total_array_bytes = uint64_t{1} << 33;  // all arrays together
  // All decoded arrays of a binary file together are also held to this
  // many bytes per byte of the file, beyond a small first allowance. Real
  // files inflate by at most about four times (a Blender file of a million
  // triangles by 3.5), a crafted one by a thousand: a file under a megabyte
  // then holds at most about 780,000 triangles, whose whole open takes
  // about a second (up to three on a busy machine) and some 500 MB, where
  // a fixed allowance of 64 MB let it hold five million.
  uint64_t array_bytes_per_file_byte = 8;
  uint64_t array_bytes_allowance = uint64_t{1} << 20;
  // Binary arrays of mesh data that nothing above the parser reads
  // (normals, tangents, binormals, colours, smoothing, edges), and embedded
  // media ("Content" records), are checked against the file but not kept:
  // they read as empty arrays and strings.
  bool decode_unused_arrays = false;
};

// std::allocator that leaves elements of trivial types uninitialised on
// resize: large arrays are written once, by inflate or a copy, not zeroed
// first.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(p)) U;
    } else {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  }
};

template <class T>
using Buffer = std::vector<T, DefaultInitAllocator<T>>;

enum class ArrayType : uint8_t { kInt32, kInt64, kFloat32, kFloat64, kBool };

// A typed array value ('i' 'l' 'f' 'd' 'b' in binary files, "*N {a: ...}"
// in ASCII ones), its elements kept in their own type.
struct Array {
  ArrayType type = ArrayType::kFloat64;
  Buffer<int32_t> i32;
  Buffer<int64_t> i64;
  Buffer<float> f32;
  Buffer<double> f64;
  Buffer<uint8_t> b;
  size_t size() const;
  double GetDouble(size_t i) const;
  int64_t GetInt(size_t i) const;
};

// kChar is a one-letter value (binary 'C', an ASCII bare word such as T or
// U), kept as its character code; it also reads as an integer.
enum class ValueType : uint8_t { kInteger, kChar, kNumber, kString, kRaw, kArray };

// A scalar value, a string or an array. Strings and arrays are held by the
// node; `index` points into its lists.
struct Value {
  ValueType type = ValueType::kInteger;
  union {
    int64_t integer;
    double number;
    uint32_t index;
  };
  Value() : integer(0) {}
};

// The names, strings and lists of parsed records come from their
// document's arena (a file has thousands of small records); array elements,
// records made elsewhere, and copies, use the heap.
struct Record {
  std::pmr::string name;
  std::pmr::vector<Value> values;
  std::pmr::vector<std::pmr::string> strings;
  std::pmr::vector<Array> arrays;
  std::pmr::vector<Record> children;

  Record() = default;
  explicit Record(std::pmr::memory_resource* memory)
      : name(memory), values(memory), strings(memory), arrays(memory), children(memory) {}

  // Appends an array value.
  void AddArray(Array array);
  // The first child of that name, or null.
  const Record* Find(std::string_view child_name) const;
  Record* Find(std::string_view child_name);
  size_t ValueCount() const { return values.size(); }
  // Value i converted: integers and numbers to each other, strings parsed
  // never; a missing or unconvertible value gives `fallback`.
  int64_t GetInt(size_t i, int64_t fallback = 0) const;
  double GetDouble(size_t i, double fallback = 0.0) const;
  std::string_view GetString(size_t i) const {  // empty unless a string
    return IsString(i) ? std::string_view(strings[values[i].index]) : std::string_view();
  }
  bool IsString(size_t i) const {
    return i < values.size() && (values[i].type == ValueType::kString || values[i].type == ValueType::kRaw);
  }
  bool IsChar(size_t i) const { return i < values.size() && values[i].type == ValueType::kChar; }
  // All numeric content of the node as one list: the first array value
  // when there is one, else every scalar value in order (FBX 6 writes
  // arrays as long lists of scalars).
  void GetDoubles(std::vector<double>& out) const;
  void GetInts(std::vector<int64_t>& out) const;
  void GetInt32s(std::vector<int32_t>& out) const;
  void GetInt32s(Buffer<int32_t>& out) const;
  // The same, moving a 32-bit integer array out of the node instead of
  // copying it (the node's array is left empty).
  void TakeInt32s(Buffer<int32_t>& out);
  // The same for doubles.
  void TakeDoubles(Buffer<double>& out);
};

// Memory of a document's records: small blocks are carved from a few
// large ones and released together with the document; large blocks (long
// lists of values) come from the heap and go back to it as soon as they are
// freed, so that a list that grows wastes no arena memory.
class RecordArena : public std::pmr::memory_resource {
 public:
  explicit RecordArena(size_t first_block) : next_block_(first_block) {}
  ~RecordArena() override;
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

 private:
  static constexpr size_t kLargeBlock = 64 * 1024;
  // Small blocks are cut from the current large one where they fit (the
  // common case, kept here so that it stays short).
  void* do_allocate(size_t bytes, size_t alignment) override {
    if (bytes >= kLargeBlock) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    uintptr_t at = (cursor_ + alignment - 1) & ~(uintptr_t{alignment} - 1);
    if (at + bytes > end_) at = NewBlock(bytes, alignment);
    cursor_ = at + bytes;
    return reinterpret_cast<void*>(at);
  }
  void do_deallocate(void* p, size_t bytes, size_t alignment) override {
    if (bytes >= kLargeBlock) std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  // Starts a block at least twice as large as the last; gives the aligned
  // start of `bytes` in it.
  uintptr_t NewBlock(size_t bytes, size_t alignment);

  uintptr_t cursor_ = 0, end_ = 0;  // the free part of the current block
  size_t next_block_;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

enum class Format { kBinary, kAscii };

struct Document {
  // Memory of the records' lists; declared first, so released last.
  std::unique_ptr<RecordArena> memory;
  Format format = Format::kBinary;
  uint32_t version = 0;  // e.g. 6100, 7400, 7700
  Record root;           // unnamed; its children are the top-level records
  Error error;           // set when parsing stopped early; `root` then holds
                         // every record read completely before that point
};

// Parses a whole file held in memory. Never throws for bad input; the
// result's error says why parsing stopped.
Document ParseDocument(std::span<const uint8_t> bytes, const LoadOptions& options = {});

// Reads a whole file into `out`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// A regular file's bytes, mapped read-only (or read, where mapping fails)
// for the life of the object. ok() is false when the path names no
// readable regular file.
class FileBytes {
 public:
  explicit FileBytes(const std::string& path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  bool ok() const { return ok_; }
  std::span<const uint8_t> bytes() const { return {data_, size_}; }

 private:
  bool ok_ = false;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;
  std::vector<uint8_t> copy_;
};

// Internal entry points of the two parsers, used by ParseDocument.
void ParseBinary(std::span<const uint8_t> bytes, const LoadOptions& options, Document& doc);
void ParseAscii(std::span<const uint8_t> bytes, const LoadOptions& options, Document& doc);

}  // namespace fbx
