// The two parsers: same tree from both formats, content-based detection,
// and damaged or hostile input refused cleanly (run under ASan and UBSan).

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/scenes.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// Walks two record trees side by side and fails on the first difference in name, value count,
// value type, scalar value, string bytes, array type, array length or child count. Array elements
// are compared through GetDouble after their types are asserted equal, so one comparison covers
// every element type. An ASSERT failing inside a recursive call returns only from that level, so
// the caller goes on to compare the remaining siblings. The path names the failing record for the
// message.
void ExpectSameTree(const Record& a, const Record& b, const std::string& path) {
  ASSERT_EQ(a.name, b.name) << path;
  ASSERT_EQ(a.values.size(), b.values.size()) << path;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const Value& x = a.values[i];
    const Value& y = b.values[i];
    ASSERT_EQ(static_cast<int>(x.type), static_cast<int>(y.type)) << path << " value " << i;
    switch (x.type) {
      case ValueType::kInteger:
      // Chars are kept in the integer field, so they are compared like integers.
      case ValueType::kChar: EXPECT_EQ(x.integer, y.integer) << path; break;
      case ValueType::kNumber: EXPECT_EQ(x.number, y.number) << path; break;
      case ValueType::kString:
      // Strings and raw blobs are both read through the record's GetString by value index, so
      // their bytes are compared without touching the Value payload directly.
      case ValueType::kRaw: EXPECT_EQ(a.GetString(i), b.GetString(i)) << path; break;
      case ValueType::kArray: {
        // A value of array type only holds an index into its record's arrays list; the element
        // data lives there.
        const Array& p = a.arrays[x.index];
        const Array& q = b.arrays[y.index];
        ASSERT_EQ(p.type, q.type) << path;
        ASSERT_EQ(p.size(), q.size()) << path;
        for (size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p.GetDouble(k), q.GetDouble(k)) << path << "[" << k << "]";
        break;
      }
    }
  }
  ASSERT_EQ(a.children.size(), b.children.size()) << path;
  // The child's path is built from the left tree's name, which was already asserted equal to the
  // right one at the start of the recursive call.
  for (size_t i = 0; i < a.children.size(); ++i)
    ExpectSameTree(a.children[i], b.children[i], path + "/" + std::string(a.children[i].name));
}

// One binary encoding to write: the header version, whether arrays are compressed, and the byte
// order; big_endian defaults to little-endian when a case leaves it out.
struct WriteCase {
  uint32_t version;
  bool compress;
  bool big_endian = false;
};

class BinaryMatchesAscii : public ::testing::TestWithParam<WriteCase> {};

// Parses the text scene, writes its tree back out in binary with the case's settings, then parses
// that binary file. The round trip must keep the version from the header and rebuild a tree
// identical to the one read from text.
TEST_P(BinaryMatchesAscii, binary_file_of_the_same_content_parses_to_the_same_tree) {
  Document ascii = ParseDocument(Bytes(kSyntheticScene74));
  ASSERT_FALSE(ascii.error) << ascii.error.message;
  EXPECT_EQ(ascii.format, Format::kAscii);
  EXPECT_EQ(ascii.version, 7400u);
  std::vector<uint8_t> bytes = WriteBinary(ascii.root, {GetParam().version, GetParam().compress, GetParam().big_endian});
  Document binary = ParseDocument(bytes);
  ASSERT_FALSE(binary.error) << binary.error.message << " at " << binary.error.offset;
  EXPECT_EQ(binary.format, Format::kBinary);
  EXPECT_EQ(binary.version, GetParam().version);
  ExpectSameTree(ascii.root, binary.root, "");
}

// The first five cases are little-endian and the last three big-endian, which covers the 6100,
// 7400 and 7500 record layouts both plain and compressed.
INSTANTIATE_TEST_SUITE_P(Versions, BinaryMatchesAscii,
                         ::testing::Values(WriteCase{6100, false}, WriteCase{7400, false}, WriteCase{7400, true},
                                           WriteCase{7500, false}, WriteCase{7700, true},
                                           WriteCase{6100, false, true}, WriteCase{7400, true, true},
                                           WriteCase{7500, false, true}));

TEST(Detection, format_comes_from_the_content_not_the_name) {
  // The version comes from the leading comment: "7.3.0" reads as 7300.
  EXPECT_EQ(ParseDocument(Bytes("; FBX 7.3.0 project file\nA: 1\n")).version, 7300u);
  // Text with no version comment, starting with blank lines, is still recognised as FBX by its
  // record syntax.
  EXPECT_EQ(ParseDocument(Bytes("\n\nName: \"x\" {\n}\n")).error.kind, ErrorKind::kNone);
  // Empty input, plain words, a zip signature, JSON and a bare "Kaydara FBX" with nothing after it
  // must all be rejected as not FBX, both by the parser and by the loader.
  for (const char* text : {"", "hello world", "PK\3\4 zip", "{ \"json\": 1 }", "Kaydara FBX"}) {
    Document d = ParseDocument(Bytes(text));
    EXPECT_EQ(d.error.kind, ErrorKind::kNotFbx) << text;
    auto l = LoadText(text);
    EXPECT_FALSE(l->initialized) << text;
  }
  auto missing = LoadPath("/nonexistent/file.fbx");
  EXPECT_FALSE(missing->initialized);
  EXPECT_EQ(missing->importer->GetStatus().kind, ErrorKind::kFileNotFound);
  // A directory path must fail to load as well.
  EXPECT_FALSE(LoadPath("/tmp")->initialized);
}

// Binary and ASCII files alike: the version in a binary header or an ASCII
// file's first comment, or else in its header extension.
TEST(Detection, versions_before_5000_or_from_8000_on_are_refused_in_either_format) {
  // An empty tree is enough here, because only the header version is under test.
  const Record root;
  const auto ascii_comment = [](const std::string& version) {
    return Bytes("; FBX " + version + " project file\nCreator: \"x\"\n");
  };
  const auto ascii_header = [](uint32_t version) {
    return Bytes("FBXHeaderExtension:  {\n\tFBXVersion: " + std::to_string(version) + "\n}\nCreator: \"x\"\n");
  };
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    bool refused;
  } cases[] = {
      {"binary 0", WriteBinary(root, {0, false}), true},       {"binary 3000", WriteBinary(root, {3000, false}), true},
      {"binary 4999", WriteBinary(root, {4999, false}), true}, {"binary 7700", WriteBinary(root, {7700, false}), false},
      {"binary 8000", WriteBinary(root, {8000, false}), true}, {"binary 9100", WriteBinary(root, {9100, false}), true},
      {"ascii comment 4.1.0", ascii_comment("4.1.0"), true},   {"ascii comment 7.7.0", ascii_comment("7.7.0"), false},
      {"ascii comment 8.0.0", ascii_comment("8.0.0"), true},   {"ascii comment 9.9.9", ascii_comment("9.9.9"), true},
      {"ascii header 4999", ascii_header(4999), true},         {"ascii header 7500", ascii_header(7500), false},
      {"ascii header 7999", ascii_header(7999), false},        {"ascii header 8000", ascii_header(8000), true},
      {"ascii header 10000", ascii_header(10000), true},
  };
  for (const auto& c : cases) {
    const Document document = ParseDocument(c.bytes);
    // The two boundaries are checked from both sides: 4999 and 8000 are refused, while 7700 and
    // 7999 are accepted.
    EXPECT_EQ(document.error.kind, c.refused ? ErrorKind::kUnsupported : ErrorKind::kNone) << c.name;
    // The importer gives up with the reason, as the model open shows it.
    const auto loaded = LoadBytes(c.bytes);
    EXPECT_EQ(loaded->initialized, !c.refused) << c.name;
    EXPECT_EQ(loaded->importer->GetStatus().kind, document.error.kind) << c.name;
    // A refused document still reports the version it read, so the message can quote it. For
    // example, header 8000 must produce a message containing "8000 is 8.0 or newer".
    if (c.refused && document.version >= 8000) {
      EXPECT_NE(document.error.message.find(std::to_string(document.version) + " is 8.0 or newer"), std::string::npos)
          << c.name << ": " << document.error.message;
    }
  }
}

TEST(Ascii, reads_legacy_lists_bare_words_escapes_and_special_numbers) {
  // Six records test, in order: mixed bare values, a list continued on a line beginning with a
  // comma, an escaped quote, a leading empty value, special float spellings, and a quoted record
  // name.
  Document d = ParseDocument(Bytes(
      "Key: 0,1.5,L,7,C,n\n"
      "List: 1,2\n  ,3,4\n"
      "Text: \"say &quot;hi&quot;\"\n"
      "Leading: , \"abc\"\n"
      "Odd: 1.#INF,-1.#IND,nan,-inf\n"
      "\"Quoted Name\": 5\n"));
  ASSERT_FALSE(d.error) << d.error.message;
  const Record& key = d.root.children[0];
  // The line "0,1.5,L,7,C,n" yields six values; the bare letters count as values in their own
  // right.
  ASSERT_EQ(key.values.size(), 6u);
  EXPECT_TRUE(key.IsChar(2));
  // The bare letter L is typed as a char, and its integer form is its character code.
  EXPECT_EQ(key.GetInt(2), 'L');
  EXPECT_EQ(key.GetDouble(1), 1.5);
  std::vector<int64_t> list;
  d.root.children[1].GetInts(list);
  // The "  ,3,4" line continues the list begun on the line before, so the record holds four
  // integers.
  EXPECT_EQ(list, (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(d.root.children[2].GetString(0), "say \"hi\"");
  // The empty value before the comma is not kept, so the string is value 0.
  EXPECT_EQ(d.root.children[3].GetString(0), "abc");
  const Record& odd = d.root.children[4];
  EXPECT_TRUE(std::isinf(odd.GetDouble(0)));
  EXPECT_TRUE(std::isnan(odd.GetDouble(1)));
  EXPECT_TRUE(std::isnan(odd.GetDouble(2)));
  // "-inf" must read as negative infinity, not as a NaN.
  EXPECT_LT(odd.GetDouble(3), 0);
  EXPECT_EQ(d.root.children[5].name, "Quoted Name");
  // Embedded media is checked but not kept.
  Document media = ParseDocument(Bytes("Content: , \"aGVsbG8=\"\n"));
  ASSERT_FALSE(media.error);
  EXPECT_EQ(media.root.children[0].GetString(0), "");
}

TEST(Ascii, arrays_hold_integers_until_the_first_fraction_and_their_counts_are_only_hints) {
  // Each array's *N count is only a hint. "Lying" claims 1000000000 elements and holds 1, "Short"
  // claims 5 and holds 1, and neither may be allocated by its claim.
  Document d = ParseDocument(Bytes(
      "Ints: *3 {\n a: 1,-2,+3\n}\n"
      "Mixed: *4 {\n a: 1,2 ; a comment\n ,3.5,-4e1\n}\n"
      "Big: *2 {\n a: 9007199254740993,-9223372036854775807\n}\n"
      "Lying: *1000000000 {\n a: 7\n}\n"
      "Short: *5 {\n a: 0.25\n}\n"
      "Empty: *0 {\n}\n"));
  ASSERT_FALSE(d.error) << d.error.message;
  const Array& ints = d.root.children[0].arrays[0];
  EXPECT_EQ(ints.type, ArrayType::kInt64);
  // A leading '+' is accepted on integers.
  EXPECT_EQ(std::vector<int64_t>(ints.i64.begin(), ints.i64.end()), (std::vector<int64_t>{1, -2, 3}));
  const Array& mixed = d.root.children[1].arrays[0];
  EXPECT_EQ(mixed.type, ArrayType::kFloat64);
  // The array turns to float64 at 3.5, and the 1 and 2 read before it are converted along with it;
  // "-4e1" reads as -40.
  EXPECT_EQ(std::vector<double>(mixed.f64.begin(), mixed.f64.end()), (std::vector<double>{1, 2, 3.5, -40}));
  const Array& big = d.root.children[2].arrays[0];
  EXPECT_EQ(big.type, ArrayType::kInt64);
  // 9007199254740993 is 2^53+1, which no double can hold, so this checks that integer arrays are
  // never routed through double.
  EXPECT_EQ(big.i64[0], 9007199254740993);
  EXPECT_EQ(big.i64[1], -9223372036854775807);
  EXPECT_EQ(d.root.children[3].arrays[0].size(), 1u);
  EXPECT_EQ(d.root.children[4].arrays[0].GetDouble(0), 0.25);
  EXPECT_EQ(d.root.children[5].arrays[0].size(), 0u);
  // A non-number inside an array is corruption, not a value to skip.
  EXPECT_EQ(ParseDocument(Bytes("A: *2 {\n a: 1,x\n}\n")).error.kind, ErrorKind::kCorrupt);
}

TEST(Ascii, special_number_spellings_in_arrays_read_as_the_values_they_name) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* spelling;
    double value;  // NaN for any NaN
  };
  // Every NaN spelling is stored as NAN and checked with isnan, since NaN never compares equal to
  // itself.
  const Case cases[] = {{"snan", NAN}, {"infty", inf},    {"nan()", NAN},     {"NAN", NAN},  {"-nan(ind)", NAN},
                        {"INF", inf},  {"-Infinity", -inf}, {"1.#INF", inf}, {"-1.#IND", NAN}, {"1.#QNAN", NAN}};
  for (const Case& c : cases) {
    std::string text(kSyntheticScene74);
    size_t at = text.find("a: 0,0,0,2,0,0");
    ASSERT_NE(at, std::string::npos);
    // In "a: 0,0,0,2,0,0", offset 7 is the third number, the z of the first control point; one
    // character is replaced by the whole spelling.
    text.replace(at + 7, 1, c.spelling);  // the third vertex coordinate
    Document d = ParseDocument(Bytes(text));
    ASSERT_FALSE(d.error) << c.spelling << ": " << d.error.message;
    auto l = LoadText(text);
    ASSERT_TRUE(l->imported) << c.spelling;
    Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
    ASSERT_NE(mesh, nullptr) << c.spelling;
    // The count stays at 5 and point 1's x stays 2.0, so a spelling must be read as exactly one
    // number, without swallowing or splitting its neighbours.
    ASSERT_EQ(mesh->GetControlPointsCount(), 5) << c.spelling;
    double z = mesh->GetControlPointAt(0)[2];
    if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(z)) << c.spelling;
    else EXPECT_EQ(z, c.value) << c.spelling;
    EXPECT_EQ(mesh->GetControlPointAt(1)[0], 2.0) << c.spelling;
  }
}

// Every prefix of a file must parse, build and be read without a fault.
void SweepPrefixes(const std::vector<uint8_t>& bytes, size_t step) {
  // n runs from 0 in steps of `step` and stops before bytes.size(), so the empty prefix is always
  // tried and the whole file never is.
  for (size_t n = 0; n < bytes.size(); n += step) {
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + n);
    auto l = LoadBytes(prefix);
    // Only a scene that reports initialized is walked, and TouchEverything must then read it all
    // without a fault.
    if (l->initialized) TouchEverything(l->scene, l->manager);
  }
}

TEST(Damage, every_prefix_of_small_binary_and_ascii_files_fails_cleanly) {
  Document ascii = ParseDocument(Bytes(kSyntheticScene74));
  // Covers the compressed 7500 binary layout, the plain 6100 one, and both text scenes, one byte
  // at a time.
  SweepPrefixes(WriteBinary(ascii.root, {7500, true}), 1);
  SweepPrefixes(WriteBinary(ParseDocument(Bytes(kSyntheticScene61)).root, {6100, false}), 1);
  SweepPrefixes(Bytes(kSyntheticScene74), 1);
  SweepPrefixes(Bytes(kSyntheticScene61), 1);
}

TEST(Damage, prefixes_of_a_real_binary_file_fail_cleanly) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(kModels + "huesitos.fbx", bytes));
  // Every 97th prefix keeps the sweep over the larger real file short.
  SweepPrefixes(bytes, 97);
}

TEST(Damage, every_byte_overwritten_leaves_a_readable_scene_or_a_refusal) {
  Document ascii = ParseDocument(Bytes(kSyntheticScene74));
  std::vector<uint8_t> good = WriteBinary(ascii.root, {7400, true});
  // Every byte of the compressed binary is set in turn to 0x00 and then to 0xFF, one at a time and
  // each on a fresh copy.
  for (uint8_t replacement : {uint8_t{0x00}, uint8_t{0xFF}}) {
    for (size_t i = 0; i < good.size(); ++i) {
      std::vector<uint8_t> bad = good;
      bad[i] = replacement;
      auto l = LoadBytes(bad);
      if (l->initialized) TouchEverything(l->scene, l->manager);
    }
  }
  std::vector<uint8_t> text = Bytes(kSyntheticScene74);
  for (size_t i = 0; i < text.size(); i += 3) {
    std::vector<uint8_t> bad = text;
    // Every third byte of the text is replaced by one of nine syntax characters, chosen by its
    // offset modulo 9, to break structure rather than values.
    bad[i] = "{}\",:*;-9"[i % 9];
    auto l = LoadBytes(bad);
    if (l->initialized) TouchEverything(l->scene, l->manager);
  }
}

// A one-record binary file whose record carries `payload` as its values.
std::vector<uint8_t> FileWithValues(const std::vector<uint8_t>& payload, uint32_t count) {
  // Only the first 27 bytes of this written file, its file header, are kept; the record itself is
  // assembled by hand below.
  Record root;
  root.children.push_back(MakeRecord("X"));
  std::vector<uint8_t> bytes = WriteBinary(root, {7400, false});
  // Header 27 bytes, then end offset, value count, value length, name.
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + 27);
  // 13 bytes of record header, made of three 4-byte fields and a 1-byte name length, followed by
  // the one-byte name "X".
  uint32_t header = 13 + 1;
  // The end offset is absolute. With a 10-byte payload it is 27 + 14 + 10 = 51, where the closing
  // zeros begin.
  uint32_t end = 27 + header + static_cast<uint32_t>(payload.size());
  // Appends v as four little-endian bytes, matching the 7400 layout that uses 32-bit fields.
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(end);
  // count is written as given, whatever the payload really holds, so a test can claim more values
  // than bytes.
  put(count);
  put(static_cast<uint32_t>(payload.size()));
  out.push_back(1);
  out.push_back('X');
  out.insert(out.end(), payload.begin(), payload.end());
  // Thirteen zero bytes, an all-zero record header, end the top-level record list.
  out.insert(out.end(), 13, 0);
  return out;
}

// Builds one binary array value: the type code, then the element count, the encoding and the
// stored byte length as little-endian 32-bit words, then the data. Each field is passed
// separately, so any of them can disagree with `data`.
std::vector<uint8_t> ArrayPayload(char code, uint32_t count, uint32_t encoding, const std::vector<uint8_t>& data,
                                  uint32_t stored) {
  std::vector<uint8_t> p{static_cast<uint8_t>(code)};
  for (uint32_t v : {count, encoding, stored})
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

// Returns a zlib stream of `zeros` zero bytes compressed at level 9, a small input that claims a
// large decoded size.
std::vector<uint8_t> Deflated(size_t zeros) {
  std::vector<uint8_t> raw(zeros, 0);
  uLongf size = compressBound(raw.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), raw.size(), 9);
  out.resize(size);
  return out;
}

struct HostileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  ErrorKind expected;
};

TEST(Damage, hostile_counts_and_sizes_are_refused_before_allocating) {
  std::vector<uint8_t> small = Deflated(4096);
  std::vector<HostileCase> cases = {
      {"array longer than the file", FileWithValues(ArrayPayload('d', 0x10000000, 0, {}, 0), 1), ErrorKind::kTruncated},
      {"compressed array claiming 4 GB", FileWithValues(ArrayPayload('d', 0xFFFFFFF0u, 1, small, static_cast<uint32_t>(small.size())), 1), ErrorKind::kLimit},
      {"compressed array claiming far more than it can hold",
       FileWithValues(ArrayPayload('i', 0x08000000, 1, small, static_cast<uint32_t>(small.size())), 1), ErrorKind::kCorrupt},
      {"compressed array inflating to less than claimed",
       FileWithValues(ArrayPayload('i', 2000, 1, small, static_cast<uint32_t>(small.size())), 1), ErrorKind::kCorrupt},
      {"stored length past the record", FileWithValues(ArrayPayload('i', 1, 1, {1, 2}, 1000), 1), ErrorKind::kTruncated},
      {"more values than bytes", FileWithValues({'I', 1, 0, 0, 0}, 1000), ErrorKind::kCorrupt},
      {"unknown value type", FileWithValues({'Q', 1, 2, 3}, 1), ErrorKind::kCorrupt},
      {"unknown array encoding", FileWithValues(ArrayPayload('i', 1, 7, {1, 2, 3, 4}, 4), 1), ErrorKind::kUnsupported},
      {"string longer than its record", FileWithValues({'S', 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 1), ErrorKind::kTruncated},
  };
  for (const HostileCase& c : cases) {
    Document d = ParseDocument(c.bytes);
    EXPECT_EQ(d.error.kind, c.expected) << c.what << ": " << d.error.message;
  }
}

// What zlib inflates the deflate data of a zlib stream (its header
// skipped, its checksum not checked) to, when that is exactly `size` bytes.
bool ZlibInflatesToExactly(const std::vector<uint8_t>& stream, size_t size, std::vector<uint8_t>& out) {
  // Below two bytes there is not even a zlib header to skip.
  if (stream.size() < 2) return false;
  z_stream z{};
  // A negative window size selects raw deflate, with no zlib header or trailer. The two header
  // bytes are therefore skipped by hand, and the Adler-32 trailer is never read.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  out.assign(size, 0);
  z.next_in = const_cast<Bytef*>(stream.data() + 2);
  z.avail_in = static_cast<uInt>(stream.size() - 2);
  z.next_out = out.data();
  // The output is capped at `size`, so a stream that decodes to more stops with output room
  // exhausted instead of Z_STREAM_END, and is reported as not exact.
  z.avail_out = static_cast<uInt>(size);
  int result = inflate(&z, Z_FINISH);
  // Both conditions are needed: a stream that ends early reaches Z_STREAM_END with total_out below
  // size.
  bool exact = result == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  return exact;
}

TEST(Damage, a_damaged_compressed_array_is_refused_exactly_when_zlib_refuses_it) {
  // Stored, fixed-code and dynamic-code blocks, each cut short and with
  // bytes changed; a small array and a large one (every 37th byte).
  for (size_t test = 0; test < 6; ++test) {
    // The first three runs use 1200 bytes and the last three 40000, with compression levels 0, 1
    // and 9 in turn.
    const size_t raw_size = test < 3 ? 1200 : 40000;
    const int level = std::array{0, 1, 9}[test % 3];
    const size_t step = raw_size > 10000 ? 37 : 1;
    std::vector<uint8_t> raw(raw_size);
    // Deterministic bytes that mix small repeating values with rarer larger ones, so the
    // compressor has both matches and literals to code.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>((i * i) % 251 / 16 + (i % 7 == 0 ? i : 0));
    uLongf packed_size = compressBound(raw.size());
    std::vector<uint8_t> packed(packed_size);
    ASSERT_EQ(compress2(packed.data(), &packed_size, raw.data(), raw.size(), level), Z_OK);
    packed.resize(packed_size);
    auto check = [&](const std::vector<uint8_t>& stream, const char* what, size_t at) {
      // Checks the RFC 1950 header: method 8 (deflate), a window field of at most 7, the two
      // header bytes forming a multiple of 31, and no preset dictionary.
      bool header_ok = stream.size() >= 2 && (stream[0] & 0x0F) == 8 && (stream[0] >> 4) <= 7 &&
                       ((stream[0] << 8) | stream[1]) % 31 == 0 && !(stream[1] & 0x20);
      Document d = ParseDocument(FileWithValues(
          ArrayPayload('b', static_cast<uint32_t>(raw.size()), 1, stream, static_cast<uint32_t>(stream.size())), 1));
      bool accepted = !d.error;
      std::vector<uint8_t> expected;
      // The parser must accept exactly those streams with a valid header that inflate to exactly
      // raw.size() bytes. Because the trailer is not checked, a flipped bit in the last four
      // checksum bytes must still be accepted.
      ASSERT_EQ(accepted, header_ok && ZlibInflatesToExactly(stream, raw.size(), expected))
          << "level " << level << ", " << what << " " << at << ": " << d.error.message;
      if (accepted) {
        ASSERT_EQ(d.root.children.size(), 1u);
        const Array& a = d.root.children[0].arrays.at(0);
        // An accepted stream must also give the same bytes as zlib.
        EXPECT_TRUE(std::equal(a.b.begin(), a.b.end(), expected.begin(), expected.end())) << what << " " << at;
      } else {
        // Every rejection of a damaged stream must be classed as corrupt, never as truncated or as
        // a limit.
        EXPECT_EQ(d.error.kind, ErrorKind::kCorrupt) << what << " " << at;
      }
    };
    auto cut = [&](size_t n) {
      check(std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n)), "cut at", n);
    };
    // Cuts run from the empty stream upward in steps of `step`, and the complete stream is then
    // tried separately.
    for (size_t n = 0; n < packed.size(); n += step) cut(n);
    cut(packed.size());
    for (size_t i = 0; i < packed.size(); i += step)
      for (uint8_t change : {uint8_t{0x01}, uint8_t{0x10}, uint8_t{0x80}, uint8_t{0xFF}}) {
        std::vector<uint8_t> bad = packed;
        bad[i] ^= change;
        check(bad, "byte changed", i);
      }
  }
}

// The offset of a record's header in a binary file, found by its name.
size_t RecordHeaderAt(const std::vector<uint8_t>& bytes, std::string_view name, size_t header) {
  // Names are stored after a one-byte length, so the search key is that byte followed by the name.
  std::string key = std::string(1, static_cast<char>(name.size())) + std::string(name);
  auto it = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  // `it` points at the length byte, which is the last byte of the record header, so the header
  // starts header - 1 bytes before it. For 13, the start is 12 bytes back. A missing name gives 0,
  // which the caller rejects because it falls inside the file header.
  return it == bytes.end() ? 0 : static_cast<size_t>(it - bytes.begin()) + 1 - header;
}

TEST(Damage, a_named_record_without_end_offset_is_read_without_children_and_the_file_goes_on) {
  Document ascii = ParseDocument(Bytes(kSyntheticScene74));
  for (uint32_t version : {7400u, 7500u}) {
    std::vector<uint8_t> bytes = WriteBinary(ascii.root, {version, true});
    // The 7500 layout widens the three header fields to 8 bytes each (8 + 8 + 8 + 1 = 25); the
    // 7400 layout uses 4 each (13).
    size_t header = version >= 7500 ? 25 : 13;
    for (const char* name : {"FBXHeaderVersion", "Vertices", "Materials"}) {
      size_t at = RecordHeaderAt(bytes, name, header);
      ASSERT_GT(at, 27u) << name;
      // Only the end-offset field, the first field of the header, is zeroed: 4 bytes in the 7400
      // layout and 8 in the 7500 layout. Zeroing keeps every other offset in place, so later
      // searches still find their records.
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), header == 25 ? 8 : 4, 0);
    }
    Document binary = ParseDocument(bytes);
    ASSERT_FALSE(binary.error) << version << ": " << binary.error.message << " at " << binary.error.offset;
    // The tree must still equal the text one, so the parser recovers each record's extent without
    // its end offset.
    ExpectSameTree(ascii.root, binary.root, "");
    auto l = LoadBytes(bytes);
    EXPECT_TRUE(l->imported) << version;
    ASSERT_NE(l->scene->GetSrcObject<Mesh>(0), nullptr);
    EXPECT_EQ(l->scene->GetSrcObject<Mesh>(0)->GetControlPointsCount(), 5);
  }
}

TEST(Damage, arrays_inflate_to_at_most_a_budget_relative_to_the_file) {
  // About 2 MB of records, each a compressed array of 2 MB of zeros: 2 GB
  // claimed in all.
  std::vector<uint8_t> packed = Deflated(2 << 20);
  // The element count is 2 MiB / 8 doubles = 262144, exactly what the zeros fill, so each record
  // taken alone is valid.
  std::vector<uint8_t> payload = ArrayPayload('d', (2 << 20) / 8, 1, packed, static_cast<uint32_t>(packed.size()));
  std::vector<uint8_t> file = FileWithValues(payload, 1);
  std::vector<uint8_t> crafted(file.begin(), file.begin() + 27);
  // The record is cut free from the file header and the closing 13 zeros, so that it can be
  // repeated.
  std::vector<uint8_t> record(file.begin() + 27, file.end() - 13);
  for (int i = 0; i < 1024; ++i) {
    uint32_t end = static_cast<uint32_t>(crafted.size() + record.size());
    // Each copy's end offset is rewritten to the absolute position where it ends, once appended
    // after the copies before it.
    for (int k = 0; k < 4; ++k) record[k] = static_cast<uint8_t>(end >> (8 * k));
    crafted.insert(crafted.end(), record.begin(), record.end());
  }
  crafted.insert(crafted.end(), 13, 0);
  // 1024 copies claim 2 GiB in total from a file under 4 MiB.
  ASSERT_LT(crafted.size(), 4u << 20);
  LoadOptions options;
  Document d = ParseDocument(crafted, options);
  EXPECT_EQ(d.error.kind, ErrorKind::kLimit) << d.error.message;
  uint64_t budget = options.array_bytes_allowance + options.array_bytes_per_file_byte * crafted.size();
  // The decoded total must stay within the budget yet exceed the fixed allowance, which shows that
  // the per-file-byte share of the budget is applied.
  EXPECT_LE(DecodedArrayBytes(d.root), budget);
  EXPECT_GT(DecodedArrayBytes(d.root), options.array_bytes_allowance);
  // What was read before the budget ran out still opens, as damaged.
  auto l = LoadBytes(crafted);
  // Records read before the limit still produce an initialized scene, but the import is reported
  // as not done.
  EXPECT_TRUE(l->initialized);
  EXPECT_FALSE(l->imported);
}

// The synthetic scene as a binary file whose mesh repeats one triangle
// `triangles` times; compressed, the index array packs some two hundred
// times.
std::vector<uint8_t> RepeatedTriangleFile(uint32_t triangles, bool compress) {
  Document text = ParseDocument(Bytes(kSyntheticScene74));
  // Find is chained without null checks, which relies on the synthetic scene holding
  // Objects/Geometry/PolygonVertexIndex.
  Record* indices = text.root.Find("Objects")->Find("Geometry")->Find("PolygonVertexIndex");
  Array repeated;
  repeated.type = ArrayType::kInt32;
  // ~2 is -3; a negative index marks the last vertex of a polygon, so each repetition of 0, 1, ~2
  // is one triangle.
  for (uint32_t t = 0; t < triangles; ++t) repeated.i32.insert(repeated.i32.end(), {0, 1, ~2});
  *indices = MakeRecord("PolygonVertexIndex");
  AddArray(*indices, std::move(repeated));
  return WriteBinary(text.root, {7400, compress});
}

TEST(Damage, a_small_file_whose_index_array_inflates_two_hundredfold_is_refused_before_inflating) {
  // A million triangles: 12 MB of indices from a file of some 65 KB.
  const std::vector<uint8_t> file = RepeatedTriangleFile(1000000, true);
  ASSERT_LT(file.size(), 128u << 10);
  const LoadOptions options;
  const Document d = ParseDocument(file, options);
  EXPECT_EQ(d.error.kind, ErrorKind::kLimit);
  // The exact message is checked, because the loader test below looks for it in the importer's
  // status.
  EXPECT_EQ(d.error.message, "arrays too large for the file");
  EXPECT_LE(DecodedArrayBytes(d.root), options.array_bytes_allowance + options.array_bytes_per_file_byte * file.size());
  // The loader says why; what came before the array opens, as damaged,
  // without a polygon.
  auto l = LoadBytes(file);
  ASSERT_TRUE(l->initialized);
  EXPECT_FALSE(l->imported);
  EXPECT_EQ(l->importer->GetStatus().kind, ErrorKind::kLimit);
  EXPECT_NE(l->importer->GetStatus().message.find("arrays too large for the file"), std::string::npos);
  // The mesh is still created from the records read before the array, but it is left without
  // polygons.
  ASSERT_EQ(l->scene->GetSrcObjectCount<Mesh>(), 1);
  EXPECT_EQ(l->scene->GetSrcObject<Mesh>(0)->GetPolygonCount(), 0);
}

TEST(Damage, the_inflation_budget_follows_the_files_size_not_its_triangles) {
  // 200,000 triangles: 2.4 MB of indices, refused from a file of a few
  // kilobytes, read whole from one that stores them at their size.
  EXPECT_EQ(ParseDocument(RepeatedTriangleFile(200000, true)).error.kind, ErrorKind::kLimit);
  // 200000 × 12 bytes = 2.4 MB stored uncompressed raises the file size by the same amount, so the
  // budget grows with it and the file loads whole.
  auto l = LoadBytes(RepeatedTriangleFile(200000, false));
  ASSERT_TRUE(l->imported) << l->importer->GetStatus().message;
  EXPECT_EQ(l->scene->GetSrcObject<Mesh>(0)->GetPolygonCount(), 200000);
}

TEST(Damage, deep_nesting_stops_at_the_depth_limit) {
  std::string text;
  // 5000 nested records are opened and never closed; the depth limit must be hit before the
  // missing closing braces are noticed.
  for (int i = 0; i < 5000; ++i) text += "A: {\n";
  Document ascii = ParseDocument(Bytes(text));
  EXPECT_EQ(ascii.error.kind, ErrorKind::kLimit);
  Record root;
  Record* at = &root;
  for (int i = 0; i < 100; ++i) {
    at->children.push_back(MakeRecord("A"));
    at = &at->children.back();
  }
  // 100 nested binary records must also exceed the limit, so the limit lies below 100 levels.
  EXPECT_EQ(ParseDocument(WriteBinary(root, {7400, false})).error.kind, ErrorKind::kLimit);
}

TEST(Damage, a_header_whose_zero_bytes_became_spaces_is_refused) {
  // Debian's transparentTest.fbx: every zero byte of the file was replaced
  // by 0x20, as a text-mode copy does; Assimp refuses it too.
  auto l = LoadPath(kModels + "transparentTest.fbx");
  // A file whose zero bytes were all turned into spaces is refused as corrupt, not read as text.
  EXPECT_FALSE(l->initialized);
  EXPECT_EQ(l->importer->GetStatus().kind, ErrorKind::kCorrupt);
}

}  // namespace
}  // namespace fbx::testing
