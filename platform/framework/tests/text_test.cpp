/*
 * Checks the text conversions. UTF-16 must survive a trip through UTF-8 unit for unit, unpaired
 * surrogates included. Also covered are strict UTF-8 validation, 8-bit file text read as UTF-8 or
 * else as code page 932, ASCII-only case folding and printf-style Format.
 */
#include "platform/framework/text.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(Text, Utf16RoundTripKeepsEveryCodeUnitIncludingUnpairedSurrogates) {
  const std::u16string cases[] = {
      u"",
      u"Mat0",
      u"\u30de\u30c6\u30ea\u30a2\u30eb",        // katakana
      u"\U0001F600 pair",                         // a valid surrogate pair
      std::u16string{u'a', char16_t(0xD800), u'b'},  // lone high surrogate
      std::u16string{char16_t(0xDC00)},              // lone low surrogate
      std::u16string{char16_t(0xDC00), char16_t(0xD800)},  // reversed pair
  };
  for (const std::u16string& text : cases) {
    // Each case goes UTF-16 to UTF-8 and back; a lone or reversed surrogate must come back as the
    // same units, not as U+FFFD.
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  }
  // One two-byte and one four-byte sequence, checking the exact bytes and not only the round trip.
  EXPECT_EQ(Utf16ToUtf8(u"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Text, StrictUtf8RejectsSurrogatesOverlongFormsAndTruncation) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xE3\x83\x9E"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // U+D800
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong '/'
  EXPECT_FALSE(IsValidUtf8("\xE3\x83"));      // cut short
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

TEST(Text, EightBitTextIsUtf8WhenValidAndCodePage932Otherwise) {
  EXPECT_EQ(DecodeEightBitText("walk"), "walk");
  EXPECT_EQ(DecodeEightBitText("\xE3\x83\x9E"), "\xE3\x83\x9E");
  // "マテリアル" in code page 932.
  EXPECT_EQ(DecodeEightBitText("\x83\x7D\x83\x65\x83\x8A\x83\x41\x83\x8B"),
            "\xE3\x83\x9E\xE3\x83\x86\xE3\x83\xAA\xE3\x82\xA2\xE3\x83\xAB");
  EXPECT_EQ(EncodeCodePage932("\xE3\x83\x9E" "a"), "\x83\x7D" "a");
  EXPECT_EQ(EncodeCodePage932("\xF0\x9F\x98\x80"), "?");  // not in the code page
}

TEST(Text, CaseFoldingTouchesOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsNoCase("WALK", "walk"));
  EXPECT_FALSE(EqualsNoCase("walk", "walk0"));
  EXPECT_FALSE(EqualsNoCase("\xC3\x89", "\xC3\xA9"));  // É and é stay apart
  EXPECT_FALSE(EqualsNoCase("[", "{"));
}

TEST(Text, FormatFollowsPrintf) {
  EXPECT_EQ(Format("NoMaterial_%d", 3), "NoMaterial_3");
  EXPECT_EQ(Format("%f", 30.0), "30.000000");
  // An empty result takes the path where the measured length is zero.
  EXPECT_EQ(Format("%s", ""), "");
}
