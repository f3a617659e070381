/*
 * Checks the archive's byte format and its failure causes, on memory buffers and on a real file.
 * Strings are stored as UTF-16 behind a tag and a length of growing width, and integers and floats
 * as little-endian. Untagged 8-bit strings load as UTF-8 or through the code page. Bad lengths and
 * counts throw ArchiveException with a cause, and Loaded also fails a case that leaves trailing
 * bytes.
 */
#include "platform/framework/archive.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/framework/file.h"
#include "platform/framework/file_error.h"
#include "platform/framework/text.h"

using namespace framework;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Stored(const std::string& text) {
  Bytes bytes;
  Archive archive = Archive::ForStoring(bytes);
  archive << text;
  return bytes;
}

// Besides decoding, it fails the test when bytes remain, so each input must be exactly one string.
std::string Loaded(const Bytes& bytes) {
  Archive archive = Archive::ForLoading(bytes.data(), bytes.size());
  std::string text;
  archive >> text;
  EXPECT_EQ(archive.Remaining(), 0u);
  return text;
}

// Each unit is written low byte first, as the archive stores UTF-16.
Bytes Utf16Bytes(const std::u16string& units) {
  Bytes out;
  for (char16_t u : units) {
    out.push_back(static_cast<unsigned char>(u));
    out.push_back(static_cast<unsigned char>(u >> 8));
  }
  return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Returns the thrown cause. A read that succeeds is a test failure, and Generic is returned only
// so the caller has a value.
ArchiveException::Cause LoadFailure(const Bytes& bytes) {
  try {
    Loaded(bytes);
  } catch (const ArchiveException& e) {
    return e.cause();
  }
  ADD_FAILURE() << "the read did not fail";
  return ArchiveException::Cause::Generic;
}

}  // namespace

TEST(Archive, StringsAreWrittenAsUtf16WithTheUnicodeTagAndTheShortestLengthForm) {
  EXPECT_EQ(Stored(""), (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
  EXPECT_EQ(Stored("Mat0"), (Bytes{0xFF, 0xFE, 0xFF, 0x04, 'M', 0, 'a', 0, 't', 0, '0', 0}));

  struct Case {
    size_t length;
    Bytes head;
  };
  // 254 fits in the single length byte, and 255 takes the 0xFF escape and a 16-bit length. 65533
  // (FD FF) is the largest 16-bit length; 65534 already needs a second escape and a 32-bit length.
  // 70000 is 0x11170, written 70 11 01 00.
  const Case cases[] = {
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    const Bytes bytes = Stored(text);
    ASSERT_EQ(bytes.size(), c.head.size() + 2 * c.length) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.head.size()), c.head) << c.length;
    EXPECT_EQ(Loaded(bytes), text) << c.length;
  }
}

TEST(Archive, IntegersAndFloatsAreLittleEndian) {
  Bytes bytes;
  Archive out = Archive::ForStoring(bytes);
  // Mixing widths in one stream checks that each read advances by exactly its own size.
  out << int32_t{-2} << 0.51f << int32_t{0x01020304};
  EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x5C, 0x8F, 0x02, 0x3F, 0x04, 0x03, 0x02, 0x01}));
  Archive in = Archive::ForLoading(bytes.data(), bytes.size());
  int32_t a, c;
  float b;
  in >> a >> b >> c;
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 0.51f);
  EXPECT_EQ(c, 0x01020304);
}

TEST(Archive, TextsThatAreNotValidUnicodeComeBackUnchanged) {
  const std::u16string texts[] = {
      u"plain", u"\u65E5\u672C\u8A9E", u"\U0001F600 pair",
      std::u16string{0xD800},                 // lone high surrogate
      std::u16string{u'a', 0xDC00, u'b'},     // lone low surrogate
      std::u16string{0xDC00, 0xD800},         // reversed pair: two lone halves
      std::u16string{u'x', 0, u'y'},          // a contained zero
      std::u16string{0xFFFE, 0xFFFF, 0xFFFD},
  };
  for (const std::u16string& units : texts) {
    // The length byte is the unit count, so every text stays under 255 units. Loading and storing
    // again must give the same bytes, unpaired surrogates and a zero unit included, and
    // Utf8ToUtf16 must give back the units.
    const Bytes original = Concat(Concat({0xFF, 0xFE, 0xFF, static_cast<unsigned char>(units.size())}, {}),
                                  Utf16Bytes(units));
    const std::string text = Loaded(original);
    EXPECT_EQ(Stored(text), original);
    EXPECT_EQ(Utf8ToUtf16(text), units);
  }
}

TEST(Archive, EightBitStringsAreReadAsUtf8WhenValidOtherwiseAsCodePage932) {
  // Without the tag the bytes are 8-bit text: valid UTF-8 is kept as it is.
  EXPECT_EQ(Loaded({0x03, 'a', 'b', 'c'}), "abc");
  EXPECT_EQ(Loaded({0x03, 0xE6, 0x97, 0xA5}), "\u65E5");
  // "テスト" in Shift_JIS.
  EXPECT_EQ(Loaded({0x06, 0x83, 0x65, 0x83, 0x58, 0x83, 0x67}), "\u30C6\u30B9\u30C8");
  // Untagged 16-bit and 32-bit length forms.
  EXPECT_EQ(Loaded(Concat({0xFF, 0x02, 0x00}, {'h', 'i'})), "hi");
  // The 0xFF escape, then the 16-bit escape FFFF, then a 32-bit length of 1.
  EXPECT_EQ(Loaded(Concat({0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, {'z'})), "z");
}

TEST(Archive, TheSixtyFourBitLengthFormIsReadBelowTwoToTheThirtyFirst) {
  // The tag, then the 8-bit, 16-bit and 32-bit escapes, then a 64-bit length. 1 reads, while 2^31
  // and a high top byte (2^63) fail as Generic.
  const Bytes tagged64 = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Loaded(Concat(Concat(tagged64, {0x01, 0, 0, 0, 0, 0, 0, 0}), {'q', 0})), "q");
  EXPECT_EQ(LoadFailure(Concat(tagged64, {0, 0, 0, 0x80, 0, 0, 0, 0})), ArchiveException::Cause::Generic);
  EXPECT_EQ(LoadFailure(Concat(tagged64, {0, 0, 0, 0, 0, 0, 0, 0x80})), ArchiveException::Cause::Generic);
  // A 32-bit UTF-16 length of 2^31 units or more.
  EXPECT_EQ(LoadFailure({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}),
            ArchiveException::Cause::Generic);
}

TEST(Archive, EveryCutOfAStringFailsAsEndOfFile) {
  // 300 exceeds the one-byte length, so the head is the tag plus the 16-bit form (6 bytes), then
  // 600 bytes. Every shorter prefix, the empty one included, must fail as EndOfFile.
  const Bytes whole = Stored(std::string(300, 'k'));
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    EXPECT_EQ(LoadFailure(Bytes(whole.begin(), whole.begin() + cut)), ArchiveException::Cause::EndOfFile) << cut;
  }
  // A length far beyond the bytes is refused before anything is allocated.
  EXPECT_EQ(LoadFailure({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}),
            ArchiveException::Cause::EndOfFile);
}

TEST(Archive, CountsThatAreNegativeOrLargerThanTheRestOfTheArchiveAreRefused) {
  struct Case {
    Bytes bytes;
    size_t entrySize;
    bool accepted;
  };
  // After the 4-byte count, 8 bytes remain. 2 entries of 4 fit, but 3 of 4 need 12. FF FF FF FF
  // and 00 00 00 80 are negative, even with entry size 0. 0x7FFFFFFF entries of 40 exceed the
  // rest, while 0 entries fit in nothing.
  const Case cases[] = {
      {{0x02, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, true},
      {{0x03, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, false},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 1, false},
      {{0x00, 0x00, 0x00, 0x80}, 0, false},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 40, false},
      {{0x00, 0, 0, 0}, 40, true},
  };
  for (const Case& c : cases) {
    Archive archive = Archive::ForLoading(c.bytes.data(), c.bytes.size());
    if (c.accepted) {
      EXPECT_NO_THROW(archive.ReadCount(c.entrySize));
    } else {
      try {
        archive.ReadCount(c.entrySize);
        ADD_FAILURE() << "count accepted";
      } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::BadCount);
      }
    }
  }
}

TEST(Archive, AFileIsReadAndWrittenThroughItsBufferAcrossBufferBoundaries) {
  // The process id in the name keeps concurrent runs from sharing a file.
  const std::string path = testing::TempDir() + "archive_buffer_test_" + std::to_string(getpid()) + ".bin";
  std::vector<std::string> texts;
  // Lengths i*7 % 301 range over 0..300, so records switch between the one-byte and 16-bit length
  // forms and vary in size and offset.
  for (int i = 0; i < 400; ++i) texts.push_back(std::string(static_cast<size_t>(i * 7 % 301), static_cast<char>('a' + i % 26)));
  {
    // Scoped so that the writing archive and file are gone before the same path is opened for
    // reading.
    OutputFile file;
    file.Open(path);
    Archive archive = Archive::ForStoring(file);
    for (size_t i = 0; i < texts.size(); ++i) archive << texts[i] << static_cast<int32_t>(i) << 1.5f;
    archive << std::string(5000, 'L');
    archive.Flush();
    file.Commit();
  }
  InputFile file;
  file.Open(path);
  Archive archive = Archive::ForLoading(file);
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string text;
    int32_t n;
    float f;
    archive >> text >> n >> f;
    ASSERT_EQ(text, texts[i]);
    ASSERT_EQ(n, static_cast<int32_t>(i));
    ASSERT_EQ(f, 1.5f);
  }
  std::string last;
  archive >> last;
  EXPECT_EQ(last, std::string(5000, 'L'));
  EXPECT_EQ(archive.Remaining(), 0u);
  std::remove(path.c_str());
}
