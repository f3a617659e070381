/*
 * Checks the writer's CR LF translation and number output, buffering over long output, the
 * per-encoding conversion of names and the process-wide export encoding.
 */
#include "platform/framework/text_writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace framework;

TEST(TextWriter, LineEndsBecomeCrLfAndNumbersArePrintfs) {
  std::string bytes;
  {
    TextWriter out(bytes, TextEncoding::Utf8);
    out.Raw("\xEF\xBB\xBF").Text("a\n\tb ").Fixed(-0.0f, 4).Text(" ").Int(-12).Name("\n\u65E5").Text("\r\n");
    // Flush must come before the writer leaves scope, since the destructor drops whatever is still
    // buffered.
    out.Flush();
  }
  // Name output also goes through the line-end translation, and an existing "\r\n" becomes
  // "\r\r\n" since only "\n" is looked at.
  EXPECT_EQ(bytes, "\xEF\xBB\xBF" "a\r\n\tb -0.0000 -12\r\n\u65E5\r\r\n");
}

TEST(TextWriter, LongOutputPassesThroughTheBufferIntact) {
  std::string bytes;
  TextWriter out(bytes, TextEncoding::Latin1);
  std::string expected;
  // The output comes to 688,890 bytes, more than the 262,144-byte buffer, so the writer must drain
  // mid-stream without losing or splitting anything.
  for (int i = 0; i < 100000; ++i) {
    out.Int(i).Text("\n");
    expected += std::to_string(i) + "\r\n";
  }
  out.Flush();
  EXPECT_EQ(bytes, expected);
}

TEST(TextEncoding, NamesAreWrittenInTheChosenEightBitEncoding) {
  struct Case {
    std::string text;
    std::string latin1;
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"Mat\u00E9", "Mat\xE9", "Mat?", "Mat\u00E9"},
      {"\u30C6\u30B9\u30C8", "???", "\x83\x65\x83\x58\x83\x67", "\u30C6\u30B9\u30C8"},
      {"\u00FF\u0100", "\xFF?", "??", "\u00FF\u0100"},
      {"\U0001F600", "?", "?", "\U0001F600"},
      {"a\xED\xA0\x80" "b", "a?b", "a?b", "a\uFFFDb"},  // an unpaired surrogate (WTF-8)
      {"\uFF5E", "?", "\x81\x60", "\uFF5E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeText(c.text, TextEncoding::Latin1), c.latin1) << c.text;
    EXPECT_EQ(EncodeText(c.text, TextEncoding::CodePage932), c.cp932) << c.text;
    EXPECT_EQ(EncodeText(c.text, TextEncoding::Utf8), c.utf8);
  }
}

TEST(TextEncoding, TheExportEncodingIsLatin1UntilSwitched) {
  EXPECT_EQ(GetExportEncoding(), TextEncoding::Latin1);
  SetExportEncoding(TextEncoding::CodePage932);
  EXPECT_EQ(GetExportEncoding(), TextEncoding::CodePage932);
  // Restores the default, since the setting outlives this test.
  SetExportEncoding(TextEncoding::Latin1);
}
