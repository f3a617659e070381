// ASCII FBX: "Name: value, value, ... { children }", ';' comments, 7.x
// arrays written as "*N { a: v, v, ... }" and 6.x lists that continue on
// lines starting with a comma.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/fbx/document.h"

namespace fbx {
namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters that end a bare word or a number, as a table: this test runs
// once per byte of every number.
struct DelimiterTable {
  bool is[256] = {};
  constexpr DelimiterTable() {
    for (char c : {' ', '\t', '\r', '\n', ',', '{', '}', ':', ';', '"'}) is[static_cast<uint8_t>(c)] = true;
  }
};
constexpr DelimiterTable kDelimiters;

bool IsDelimiter(uint8_t c) { return kDelimiters.is[c]; }

// The high bit of each byte of `word` that equals `c`, and no other bit.
uint64_t BytesEqual(uint64_t word, uint8_t c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t x = word ^ (0x0101010101010101ull * c);
  // A byte's high bit ends up set when any of its bits is; no carry
  // crosses into the next byte.
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// How many bytes BytesEqual marked: their ones summed into the top byte.
size_t CountOf(uint64_t marks) { return static_cast<size_t>(((marks >> 7) * 0x0101010101010101ull) >> 56); }

// A whole word of at most 18 digits, with an optional sign, as an integer;
// false for anything else (which then takes the general path).
bool ParseSmallInteger(const uint8_t* p, const uint8_t* end, int64_t& out) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (p == end || end - p > 18) return false;
  int64_t value = 0;
  for (; p < end; ++p) {
    unsigned digit = static_cast<unsigned>(*p) - '0';
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  out = negative ? -value : value;
  return true;
}

class AsciiReader {
 public:
  AsciiReader(std::span<const uint8_t> bytes, const LoadOptions& options, Document& doc)
      : bytes_(bytes), options_(options), doc_(doc) {}

  void Run() {
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) pos_ = 3;
    doc_.version = VersionFromComment();
    ParseList(doc_.root, 0, /*top_level=*/true);
    if (doc_.version == 0) {
      doc_.version = 7400;
      if (const Record* header = doc_.root.Find("FBXHeaderExtension"))
        if (const Record* v = header->Find("FBXVersion")) doc_.version = static_cast<uint32_t>(v->GetInt(0, 7400));
    }
  }

 private:
  // "; FBX 7.5.0 project file" gives 7500.
  uint32_t VersionFromComment() const {
    size_t p = pos_;
    while (p < bytes_.size() && IsSpace(bytes_[p])) ++p;
    if (p >= bytes_.size() || bytes_[p] != ';') return 0;
    size_t end = p;
    while (end < bytes_.size() && bytes_[end] != '\n') ++end;
    std::string_view line(reinterpret_cast<const char*>(&bytes_[p]), end - p);
    size_t at = line.find("FBX ");
    if (at == std::string_view::npos) return 0;
    int major = 0, minor = 0, patch = 0;
    const char* s = line.data() + at + 4;
    const char* e = line.data() + line.size();
    auto r = std::from_chars(s, e, major);
    if (r.ec != std::errc() || r.ptr >= e || *r.ptr != '.') return 0;
    r = std::from_chars(r.ptr + 1, e, minor);
    if (r.ec != std::errc()) return 0;
    if (r.ptr < e && *r.ptr == '.') std::from_chars(r.ptr + 1, e, patch);
    if (major < 1 || major > 9 || minor < 0 || minor > 9 || patch < 0 || patch > 9) return 0;
    return static_cast<uint32_t>(major * 1000 + minor * 100 + patch * 10);
  }

  void SkipSpace() {
    while (pos_ < bytes_.size()) {
      uint8_t c = bytes_[pos_];
      if (IsSpace(c)) {
        ++pos_;
      } else if (c == ';') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  uint8_t Peek() const { return bytes_[pos_]; }

  // Children until '}' (nested) or the end of the file (top level).
  bool ParseList(Record& parent, uint32_t depth, bool top_level) {
    for (;;) {
      SkipSpace();
      if (AtEnd()) {
        if (top_level) return true;
        return Fail(ErrorKind::kTruncated, "missing '}'");
      }
      if (Peek() == '}') {
        if (top_level) return Fail(ErrorKind::kCorrupt, "unmatched '}'");
        ++pos_;
        return true;
      }
      // Read in place; a record that fails before its children is taken
      // back, one whose children fail keeps those read.
      Record& node = parent.children.emplace_back(memory_);
      if (!ParseName(node.name) || !ParseValues(node)) {
        parent.children.pop_back();
        return false;
      }
      SkipSpace();
      if (!AtEnd() && Peek() == '{') {
        if (depth + 1 >= options_.max_depth) {
          parent.children.pop_back();
          return Fail(ErrorKind::kLimit, "nesting too deep");
        }
        ++pos_;
        if (!ParseList(node, depth + 1, false)) return false;
      }
    }
  }

  bool ParseName(std::pmr::string& name) {
    if (Peek() == '"') {
      if (!ParseString(&name)) return false;
    } else {
      size_t start = pos_;
      while (!AtEnd() && !IsDelimiter(Peek())) ++pos_;
      if (pos_ == start) return Fail(ErrorKind::kCorrupt, "expected a node name");
      name.assign(reinterpret_cast<const char*>(&bytes_[start]), pos_ - start);
    }
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) ++pos_;
    if (AtEnd()) return Fail(ErrorKind::kTruncated, "expected ':'");
    if (Peek() != ':') return Fail(ErrorKind::kCorrupt, "expected ':'");
    ++pos_;
    return true;
  }

  // Where the bare word at the current position ends.
  size_t WordEnd() const {
    size_t p = pos_;
    while (p < bytes_.size() && !IsDelimiter(bytes_[p])) ++p;
    return p;
  }

  // True when the bare word ending at `end` is the name of the next node
  // rather than a value.
  bool WordIsName(size_t end) const {
    size_t p = end;
    while (p < bytes_.size() && (bytes_[p] == ' ' || bytes_[p] == '\t')) ++p;
    return p < bytes_.size() && bytes_[p] == ':';
  }

  bool ParseValues(Record& node) {
    ReserveValues(node);
    bool expect_value = true;  // after ':' or ','
    for (;;) {
      SkipSpace();
      if (AtEnd()) return true;
      uint8_t c = Peek();
      if (c == ',') {
        // Empty values (a leading comma, as in "Content: , ...") are skipped.
        ++pos_;
        expect_value = true;
        continue;
      }
      if (!expect_value || c == '{' || c == '}') return true;
      if (c == '"') {
        Value v;
        v.type = ValueType::kString;
        v.index = static_cast<uint32_t>(node.strings.size());
        node.strings.emplace_back();
        // Embedded media is not kept (see LoadOptions).
        bool keep = options_.decode_unused_arrays || std::string_view(node.name) != "Content";
        if (!ParseString(keep ? &node.strings.back() : nullptr)) return false;
        node.values.push_back(v);
      } else if (c == '*') {
        if (!ParseArray(node)) return false;
      } else {
        size_t end = WordEnd();
        if (WordIsName(end)) return true;
        if (!ParseScalar(node, end)) return false;
      }
      expect_value = false;
    }
  }

  // Sizes the node's lists by the commas and quotes of the rest of its line
  // (most nodes are one short line), so that they are allocated once; long
  // lists grow as they are read.
  void ReserveValues(Record& node) const {
    constexpr size_t kMostValues = 64;
    size_t commas = 0, quotes = 0;
    size_t p = pos_;
    // Eight bytes at a time while none of them ends the count.
    while (bytes_.size() - p >= 8 && commas < kMostValues) {
      uint64_t word;
      std::memcpy(&word, &bytes_[p], 8);
      if (BytesEqual(word, '\n') | BytesEqual(word, '{') | BytesEqual(word, ';')) break;
      commas += CountOf(BytesEqual(word, ','));
      quotes += CountOf(BytesEqual(word, '"'));
      p += 8;
    }
    for (; p < bytes_.size() && commas < kMostValues; ++p) {
      uint8_t c = bytes_[p];
      if (c == '\n' || c == '{' || c == ';') break;
      commas += c == ',';
      quotes += c == '"';
    }
    if (quotes >= 2) node.strings.reserve(quotes / 2);
    node.values.reserve(commas + 1);
  }

  // A quoted string into `out`, or skipped when `out` is null.
  bool ParseString(std::pmr::string* out_or_null) {
    ++pos_;  // opening quote
    size_t start = pos_;
    const void* quote = std::memchr(&bytes_[0] + pos_, '"', bytes_.size() - pos_);
    pos_ = quote ? static_cast<size_t>(static_cast<const uint8_t*>(quote) - &bytes_[0]) : bytes_.size();
    if (AtEnd()) return Fail(ErrorKind::kTruncated, "unterminated string");
    std::string_view raw(reinterpret_cast<const char*>(&bytes_[start]), pos_ - start);
    ++pos_;
    if (!out_or_null) return true;
    std::pmr::string& out = *out_or_null;
    if (raw.find('&') == std::string_view::npos) {
      out.assign(raw);
      return true;
    }
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '&') {
        if (raw.substr(i, 6) == "&quot;") { out += '"'; i += 5; continue; }
        if (raw.substr(i, 4) == "&cr;") { out += '\r'; i += 3; continue; }
        if (raw.substr(i, 4) == "&lf;") { out += '\n'; i += 3; continue; }
      }
      out += raw[i];
    }
    return true;
  }

  // A number, or a bare word kept as the code of its first character (so
  // "T" reads as 84, like the binary 'C' value).
  bool ParseScalar(Record& node, size_t end) {
    size_t start = pos_;
    pos_ = end;
    std::string_view word(reinterpret_cast<const char*>(&bytes_[start]), pos_ - start);
    if (word.empty()) return Fail(ErrorKind::kCorrupt, "unexpected character");
    Value v;
    if (ParseSmallInteger(&bytes_[start], &bytes_[0] + end, v.integer)) {
      v.type = ValueType::kInteger;
    } else if (!ParseNumber(word, v)) {
      v.type = ValueType::kChar;
      v.integer = static_cast<uint8_t>(word[0]);
    }
    node.values.push_back(v);
    return true;
  }

  static bool ParseNumber(std::string_view word, Value& v) {
    char c = word[0];
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) {
      return ParseSpecial(word, v);
    }
    const char* b = word.data();
    const char* e = b + word.size();
    if (*b == '+') ++b;
    int64_t i = 0;
    auto r = std::from_chars(b, e, i);
    if (r.ec == std::errc() && r.ptr == e) {
      v.type = ValueType::kInteger;
      v.integer = i;
      return true;
    }
    double d = 0;
    r = std::from_chars(b, e, d);
    if ((r.ec == std::errc() || r.ec == std::errc::result_out_of_range) && r.ptr == e) {
      v.type = ValueType::kNumber;
      v.number = d;
      return true;
    }
    return ParseSpecial(word, v);
  }

  // Windows runtimes print "1.#INF", "-1.#IND", "1.#QNAN"; others "inf", "nan".
  static bool ParseSpecial(std::string_view word, Value& v) {
    bool negative = !word.empty() && word[0] == '-';
    std::string lower(word);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto has = [&](const char* s) { return lower.find(s) != std::string::npos; };
    if (has("inf")) {
      v.type = ValueType::kNumber;
      v.number = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
      return true;
    }
    if (has("nan") || has("#ind")) {
      v.type = ValueType::kNumber;
      v.number = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    return false;
  }

  // "*N { a: v, v, ... }": the count is a hint only; the values decide.
  // Elements go straight into the array, as 64-bit integers until the first
  // that is not one, then all as doubles.
  bool ParseArray(Record& node) {
    ++pos_;
    size_t hint_start = pos_;
    while (!AtEnd() && !IsDelimiter(Peek())) ++pos_;
    uint64_t hint = 0;
    std::from_chars(reinterpret_cast<const char*>(&bytes_[0]) + hint_start,
                    reinterpret_cast<const char*>(&bytes_[0]) + pos_, hint);
    SkipSpace();
    if (AtEnd()) return Fail(ErrorKind::kTruncated, "array");
    if (Peek() != '{') return Fail(ErrorKind::kCorrupt, "expected '{' after array count");
    ++pos_;
    SkipSpace();
    Array array;
    array.type = ArrayType::kInt64;
    // Every element takes at least two bytes of text, so a lying count
    // costs no more than the file.
    hint = std::min<uint64_t>(hint, (bytes_.size() - pos_) / 2 + 1);
    hint = std::min<uint64_t>(hint, options_.max_array_bytes / sizeof(double));
    array.i64.reserve(hint);
    const uint64_t max_elements = options_.max_array_bytes / sizeof(double);
    if (!AtEnd() && Peek() != '}') {
      std::pmr::string name;
      if (!ParseName(name)) return false;
      const uint8_t* data = &bytes_[0];
      const size_t size = bytes_.size();
      for (;;) {
        // Separators, inlined: the common case between two numbers.
        while (pos_ < size && (data[pos_] == ',' || IsSpace(data[pos_]))) ++pos_;
        if (pos_ < size && data[pos_] == ';') {
          SkipSpace();
          continue;
        }
        if (pos_ >= size) return Fail(ErrorKind::kTruncated, "array");
        if (data[pos_] == '}') break;
        if (size_t next = ReadPlainNumber(array, data + pos_, data + size)) {
          pos_ += next;
        } else {
          size_t start = pos_;
          while (pos_ < size && !IsDelimiter(data[pos_])) ++pos_;
          if (pos_ == start) return Fail(ErrorKind::kCorrupt, "array element");
          if (!AddElement(array, data + start, data + pos_, hint)) return Fail(ErrorKind::kCorrupt, "array element");
        }
        if (array.i64.size() + array.f64.size() > max_elements) return Fail(ErrorKind::kLimit, "array too large");
      }
    }
    ++pos_;  // '}'
    total_array_bytes_ += array.size() * sizeof(double);
    if (total_array_bytes_ > options_.max_total_array_bytes) return Fail(ErrorKind::kLimit, "arrays too large");
    if (array.type == ArrayType::kInt64) array.i64.shrink_to_fit();
    else array.f64.shrink_to_fit();
    node.AddArray(std::move(array));
    return true;
  }

  // The common element read in one pass: a plain integer while the array
  // holds integers, a decimal number once it holds doubles. Appends it and
  // gives its length, or 0 (nothing appended) for anything else.
  static size_t ReadPlainNumber(Array& array, const uint8_t* p, const uint8_t* end) {
    const uint8_t* q = p;
    if (array.type == ArrayType::kInt64) {
      bool negative = q < end && (*q == '-' || *q == '+');
      bool minus = negative && *q == '-';
      q += negative;
      const uint8_t* digits = q;
      int64_t value = 0;
      while (q < end && static_cast<unsigned>(*q - '0') <= 9 && q - digits < 18) value = value * 10 + (*q++ - '0');
      if (q == digits || (q < end && !IsDelimiter(*q))) return 0;
      array.i64.push_back(minus ? -value : value);
      return static_cast<size_t>(q - p);
    }
    // The same words that take this path in AddElement.
    if (q == end || !(*q == '-' || *q == '+' || *q == '.' || static_cast<unsigned>(*q - '0') <= 9)) return 0;
    if (*q == '+') ++q;
    double d;
    auto r = std::from_chars(reinterpret_cast<const char*>(q), reinterpret_cast<const char*>(end), d);
    const uint8_t* stop = reinterpret_cast<const uint8_t*>(r.ptr);
    if (r.ec != std::errc() || stop == q || (stop < end && !IsDelimiter(*stop))) return 0;
    array.f64.push_back(d);
    return static_cast<size_t>(stop - p);
  }

  // One element of the text [p, end) appended to `array`; false when it is
  // not a number.
  static bool AddElement(Array& array, const uint8_t* p, const uint8_t* end, uint64_t hint) {
    const char* b = reinterpret_cast<const char*>(p);
    const char* e = reinterpret_cast<const char*>(end);
    if (array.type == ArrayType::kFloat64) {
      double d;
      auto r = std::from_chars(*b == '+' ? b + 1 : b, e, d);
      if (r.ec == std::errc() && r.ptr == e) {
        array.f64.push_back(d);
        return true;
      }
    } else {
      int64_t integer;
      if (ParseSmallInteger(p, end, integer)) {
        array.i64.push_back(integer);
        return true;
      }
    }
    Value v;
    if (!ParseNumber(std::string_view(b, static_cast<size_t>(e - b)), v)) return false;
    if (array.type == ArrayType::kInt64) {
      if (v.type == ValueType::kInteger) {
        array.i64.push_back(v.integer);
        return true;
      }
      ToDoubles(array, hint);
    }
    array.f64.push_back(v.type == ValueType::kInteger ? static_cast<double>(v.integer) : v.number);
    return true;
  }

  // The integers read so far as doubles, from now on the array's type.
  static void ToDoubles(Array& array, uint64_t hint) {
    array.f64.reserve(std::max<uint64_t>(hint, array.i64.size() + 1));
    for (int64_t i : array.i64) array.f64.push_back(static_cast<double>(i));
    array.i64 = Buffer<int64_t>();
    array.type = ArrayType::kFloat64;
  }

  bool Fail(ErrorKind kind, const char* message) {
    if (!doc_.error) doc_.error = {kind, message, pos_};
    return false;
  }

  std::span<const uint8_t> bytes_;
  const LoadOptions& options_;
  Document& doc_;
  std::pmr::memory_resource* memory_ =
      doc_.memory ? doc_.memory.get() : std::pmr::get_default_resource();  // of the records' lists
  size_t pos_ = 0;
  uint64_t total_array_bytes_ = 0;
};

}  // namespace

void ParseAscii(std::span<const uint8_t> bytes, const LoadOptions& options, Document& doc) {
  AsciiReader(bytes, options, doc).Run();
}

}  // namespace fbx
