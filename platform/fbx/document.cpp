/*
 * Turns a file's bytes into a tree of records and reads numbers back out of it. FileBytes maps a
 * regular file, or reads it when mapping fails. ParseDocument gives the document a RecordArena
 * sized from the input, then picks the binary or ASCII parser from the first bytes and afterwards
 * refuses versions outside 5000 to 7999. Each Record keeps scalar Values inline and indexes into
 * its own string and array lists. The Get and Take accessors flatten either the first array value
 * or the run of scalars into one list, clamping floating values that are converted to integers.
 */
#include "platform/fbx/document.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace fbx {

// Only the vector matching `type` counts: an array of type kFloat32 reports f32.size() even if i32
// also holds elements.
size_t Array::size() const {
  switch (type) {
    case ArrayType::kInt32: return i32.size();
    case ArrayType::kInt64: return i64.size();
    case ArrayType::kFloat32: return f32.size();
    case ArrayType::kFloat64: return f64.size();
    case ArrayType::kBool: return b.size();
  }
  // Reached only when `type` holds a value outside the enumerators.
  return 0;
}

// No bounds check, so `i` must be below size(); int64 elements beyond 2^53 lose precision in the
// conversion.
double Array::GetDouble(size_t i) const {
  switch (type) {
    case ArrayType::kInt32: return i32[i];
    case ArrayType::kInt64: return static_cast<double>(i64[i]);
    case ArrayType::kFloat32: return f32[i];
    case ArrayType::kFloat64: return f64[i];
    case ArrayType::kBool: return b[i];
  }
  return 0.0;
}

namespace {

// Doubles outside the int64 range (and NaN) are undefined to convert.
int64_t ClampToInt(double d) {
  // NaN is the only double not equal to itself, and it maps to 0.
  if (!(d == d)) return 0;
  // 9.2e18 lies just below INT64_MAX (about 9.223e18), so every value that reaches the cast is in
  // range: 1e19 gives INT64_MAX and -1e300 gives INT64_MIN.
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

}  // namespace

int64_t Array::GetInt(size_t i) const {
  switch (type) {
    case ArrayType::kInt32: return i32[i];
    case ArrayType::kInt64: return i64[i];
    case ArrayType::kFloat32: return ClampToInt(f32[i]);
    case ArrayType::kFloat64: return ClampToInt(f64[i]);
    case ArrayType::kBool: return b[i];
  }
  return 0;
}

void Record::AddArray(Array array) {
  Value v;
  v.type = ValueType::kArray;
  // The index is taken before push_back, so it is the position the new array lands at.
  v.index = static_cast<uint32_t>(arrays.size());
  arrays.push_back(std::move(array));
  values.push_back(v);
}

// A linear scan that returns the first match; the pointer is only valid until `children`
// reallocates.
Record* Record::Find(std::string_view child_name) {
  for (Record& c : children)
    if (c.name == child_name) return &c;
  return nullptr;
}

const Record* Record::Find(std::string_view child_name) const {
  for (const Record& c : children)
    if (c.name == child_name) return &c;
  return nullptr;
}

int64_t Record::GetInt(size_t i, int64_t fallback) const {
  if (i >= values.size()) return fallback;
  const Value& v = values[i];
  // A kChar value comes back as its character code, so 'T' gives 84; strings, raw values and
  // arrays give `fallback`.
  if (v.type == ValueType::kInteger || v.type == ValueType::kChar) return v.integer;
  if (v.type == ValueType::kNumber) return ClampToInt(v.number);
  return fallback;
}

double Record::GetDouble(size_t i, double fallback) const {
  if (i >= values.size()) return fallback;
  const Value& v = values[i];
  if (v.type == ValueType::kInteger || v.type == ValueType::kChar) return static_cast<double>(v.integer);
  if (v.type == ValueType::kNumber) return v.number;
  return fallback;
}

// The first array value wins and every other value is ignored. Without an array, strings and raw
// values are skipped, so the values "a", 1 and 2.5 yield {1, 2.5}.
void Record::GetDoubles(std::vector<double>& out) const {
  out.clear();
  for (const Value& v : values) {
    if (v.type == ValueType::kArray) {
      const Array& a = arrays[v.index];
      if (a.type == ArrayType::kFloat64) {
        out.assign(a.f64.begin(), a.f64.end());
      } else if (a.type == ArrayType::kFloat32) {
        out.assign(a.f32.begin(), a.f32.end());
      } else {
        // Integer and bool arrays convert element by element; only the two floating types are
        // copied directly.
        out.resize(a.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = a.GetDouble(i);
      }
      return;
    }
  }
  out.reserve(values.size());
  for (const Value& v : values) {
    if (v.type == ValueType::kInteger || v.type == ValueType::kChar) out.push_back(static_cast<double>(v.integer));
    else if (v.type == ValueType::kNumber) out.push_back(v.number);
  }
}

// The same selection as GetDoubles, but into int64: floating elements go through ClampToInt, so
// 1e300 becomes INT64_MAX.
void Record::GetInts(std::vector<int64_t>& out) const {
  out.clear();
  for (const Value& v : values) {
    if (v.type == ValueType::kArray) {
      const Array& a = arrays[v.index];
      if (a.type == ArrayType::kInt64) {
        out.assign(a.i64.begin(), a.i64.end());
      } else {
        out.resize(a.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = a.GetInt(i);
      }
      return;
    }
  }
  out.reserve(values.size());
  for (const Value& v : values) {
    if (v.type == ValueType::kInteger || v.type == ValueType::kChar) out.push_back(v.integer);
    else if (v.type == ValueType::kNumber) out.push_back(ClampToInt(v.number));
  }
}

namespace {

// Shared by the std::vector and Buffer overloads; each int64 result is narrowed with
// static_cast<int32_t>.
template <class Out>
void Int32sOf(const Record& r, Out& out) {
  out.clear();
  for (const Value& v : r.values) {
    if (v.type == ValueType::kArray) {
      const Array& a = r.arrays[v.index];
      if (a.type == ArrayType::kInt32) {
        out.assign(a.i32.begin(), a.i32.end());
      } else {
        out.resize(a.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int32_t>(a.GetInt(i));
      }
      return;
    }
  }
  out.reserve(r.values.size());
  for (const Value& v : r.values) {
    if (v.type == ValueType::kInteger || v.type == ValueType::kChar) out.push_back(static_cast<int32_t>(v.integer));
    else if (v.type == ValueType::kNumber) out.push_back(static_cast<int32_t>(ClampToInt(v.number)));
  }
}

}  // namespace

void Record::GetInt32s(std::vector<int32_t>& out) const { Int32sOf(*this, out); }
void Record::GetInt32s(Buffer<int32_t>& out) const { Int32sOf(*this, out); }

// Only an array of type kInt32 is moved; any other content is copied and converted by Int32sOf.
// The node's Value still points at the emptied array, so later reads of this node give an empty
// list.
void Record::TakeInt32s(Buffer<int32_t>& out) {
  for (const Value& v : values) {
    if (v.type == ValueType::kArray && arrays[v.index].type == ArrayType::kInt32) {
      out = std::move(arrays[v.index].i32);
      // A moved-from vector is valid but unspecified; clear() makes it definitely empty.
      arrays[v.index].i32.clear();
      return;
    }
  }
  Int32sOf(*this, out);
}

void Record::TakeDoubles(Buffer<double>& out) {
  for (const Value& v : values) {
    if (v.type == ValueType::kArray && arrays[v.index].type == ArrayType::kFloat64) {
      out = std::move(arrays[v.index].f64);
      arrays[v.index].f64.clear();
      return;
    }
  }
  // Goes through a temporary std::vector because GetDoubles takes no Buffer.
  std::vector<double> converted;
  GetDoubles(converted);
  out.assign(converted.begin(), converted.end());
}

namespace {

// The magic is "Kaydara FBX Binary  " and the bytes 00 1A 00; the last
// three are checked by the binary parser, so that a damaged header reads as
// a damaged FBX file rather than as no FBX file at all.
constexpr char kBinaryMagic[] = "Kaydara FBX Binary";

bool IsBinary(std::span<const uint8_t> bytes) {
  // Only the 18 text bytes are compared, without the trailing spaces or a terminator.
  return bytes.size() >= 18 && std::memcmp(bytes.data(), kBinaryMagic, 18) == 0;
}

// ASCII files start with comments and blank lines, then "Name:".
bool IsAscii(std::span<const uint8_t> bytes) {
  // Skips a UTF-8 byte order mark, whitespace and ';' comment lines, then needs a name of letters,
  // digits, '_' or '-', optional blanks and ':'. So "; c\nFBXHeaderExtension:  {" passes, and
  // "{x:" fails because the name is empty.
  size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
  while (i < bytes.size()) {
    uint8_t c = bytes[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == ';') {
      while (i < bytes.size() && bytes[i] != '\n') ++i;
    } else {
      break;
    }
  }
  size_t start = i;
  while (i < bytes.size() && (std::isalnum(bytes[i]) || bytes[i] == '_' || bytes[i] == '-')) ++i;
  if (i == start) return false;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  return i < bytes.size() && bytes[i] == ':';
}

}  // namespace

Document ParseDocument(std::span<const uint8_t> bytes, const LoadOptions& options) {
  Document doc;
  // A first block about the size of the file's record lists.
  doc.memory = std::make_unique<RecordArena>(std::clamp<size_t>(bytes.size(), 4096, 1 << 20));
  if (IsBinary(bytes)) {
    doc.format = Format::kBinary;
    ParseBinary(bytes, options, doc);
  } else if (IsAscii(bytes)) {
    doc.format = Format::kAscii;
    ParseAscii(bytes, options, doc);
  } else {
    doc.error = {ErrorKind::kNotFbx, "not an FBX file", 0};
  }
  // FBX 5.0 is the oldest layout read; older files would read as empty
  // scenes. From 8000 on nothing is known of the format: an ASCII file that
  // declares such a version is refused as a binary one is at its header.
  if (doc.error.kind != ErrorKind::kNotFbx && doc.error.kind != ErrorKind::kUnsupported && doc.version != 0) {
    if (doc.version < 5000)
      doc.error = {ErrorKind::kUnsupported, "FBX version " + std::to_string(doc.version) + " is older than 5.0", 0};
    else if (doc.version >= 8000)
      doc.error = {ErrorKind::kUnsupported, "FBX version " + std::to_string(doc.version) + " is 8.0 or newer", 0};
  }
  return doc;
}

RecordArena::~RecordArena() = default;

uintptr_t RecordArena::NewBlock(size_t bytes, size_t alignment) {
  // The block is at least bytes + alignment, so the aligned start still fits. For example, with
  // next_block_ 4096, a request of 100 bytes aligned to 8 gets a 4096-byte block, and the next
  // block will be 8192.
  const size_t size = std::max(next_block_, bytes + alignment);
  // Earlier blocks stay owned by blocks_, so memory already handed out stays valid until the arena
  // is destroyed.
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
  next_block_ = size * 2;
  cursor_ = reinterpret_cast<uintptr_t>(blocks_.back().get());
  end_ = cursor_ + size;
  // Rounding by mask needs a power-of-two alignment, which memory_resource requires of its
  // callers.
  return (cursor_ + alignment - 1) & ~(uintptr_t{alignment} - 1);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  // Non-blocking, so that opening a named pipe or a device cannot hang;
  // directories open and seek like files on Linux: only regular files count.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // The FILE takes over the descriptor; fclose below closes it, so no separate close follows.
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return false;
  }
  bool ok = true;
  // The size comes from seeking to the end. On a read error `out` keeps its resized, partly filled
  // contents and false is returned.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
      ok = false;
    } else {
      out.resize(static_cast<size_t>(size));
      if (size > 0 && std::fread(out.data(), 1, out.size(), f) != out.size()) ok = false;
    }
  } else {
    ok = false;
  }
  std::fclose(f);
  return ok;
}

FileBytes::FileBytes(const std::string& path) {
  // Non-blocking: a named pipe or a device is refused, not waited on.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return;
  }
  // An empty file is accepted without mapping, since mmap rejects a length of 0.
  size_ = static_cast<size_t>(info.st_size);
  if (size_ == 0) {
    ok_ = true;
  } else {
    void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      mapping_ = p;
      data_ = static_cast<const uint8_t*>(p);
      ok_ = true;
    }
  }
  // A mapping stays valid after its descriptor is closed.
  close(fd);
  // When mapping fails, the path is opened again and read into copy_, which then backs bytes().
  if (!ok_ && ReadWholeFile(path, copy_)) {
    data_ = copy_.data();
    size_ = copy_.size();
    ok_ = true;
  }
}

FileBytes::~FileBytes() {
  // mapping_ is null when the bytes came from copy_ or the file was empty, so only a real mapping
  // is released.
  if (mapping_) munmap(mapping_, size_);
}

}  // namespace fbx
