// The ".orvane" archive: the bytes written, the three layouts read by
// version, malformed and truncated files, and the round trip.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/orvane_doc.h"
#include "document/tests/test_scenes.h"
#include "platform/framework/archive.h"
#include "platform/framework/document_file.h"
#include "platform/framework/file_error.h"
#include "platform/framework/message_box.h"

using Bytes = std::vector<unsigned char>;

namespace {

// Builds archive bytes by hand.
class ByteBuilder {
 public:
  // Only the low eight bits of v survive the cast, so callers pass byte values from 0 to 255.
  ByteBuilder& U8(unsigned v) {
    bytes.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  ByteBuilder& I32(int32_t v) {
    // Little-endian whatever the host: byte i holds bits 8i to 8i+7 of the unsigned value, so
    // I32(1) gives 01 00 00 00 and I32(-1) gives FF FF FF FF.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint32_t>(v) >> (8 * i) & 0xFF);
    return *this;
  }
  ByteBuilder& F32(float f) {
    int32_t v;
    // memcpy copies the float's bits unchanged, so -0.0 and NaN go out exactly as stored, which
    // the round-trip test depends on.
    std::memcpy(&v, &f, 4);
    return I32(v);
  }
  // A tagged UTF-16 string of ASCII text (short form).
  ByteBuilder& Str(const std::string& ascii) {
    // The length is a single byte of the character count, so texts built here must stay at 255
    // characters or fewer; each character then takes two bytes, low byte first, high byte zero.
    U8(0xFF).U8(0xFE).U8(0xFF).U8(static_cast<unsigned>(ascii.size()));
    for (char c : ascii) U8(static_cast<unsigned char>(c)).U8(0);
    return *this;
  }
  // One material record.
  ByteBuilder& Material(const std::string& name, float base, const std::string& texture) {
    Str(name);
    // Nine floats base, base + 1, ..., base + 8; the tests expect m_power to be base + 8 (8 for
    // "First", 18 for "Second"), so the ninth float is the power.
    for (int i = 0; i < 9; ++i) F32(base + static_cast<float>(i));
    // The texture name and two empty strings close the record; Str returns the builder, so the
    // chain yields it.
    return Str(texture).Str("").Str("");
  }
  Bytes bytes;
};

// Header up to the material-number lists: two materials, camera, FBX name,
// animation names a.fbx and b.fbx, lists [1, 0] and [0].
ByteBuilder DocumentHead(float version) {
  ByteBuilder b;
  // Version, then a material count of 2 that the two Material records appended by each caller must
  // match.
  b.F32(version).I32(2);
  // Camera values 0.5, 1.0, ..., 3.0; the layout test expects m_panY 1.0 and m_rotZ 3.0, so pan y
  // is the second value and rotation z the sixth.
  for (int i = 0; i < 6; ++i) b.F32(0.5f * static_cast<float>(i + 1));
  b.Str("model.fbx").I32(2).Str("a.fbx").Str("b.fbx");
  // List count 2, then list [1, 0] as its count 2 and the numbers 1, 0, then list [0] as count 1
  // and the number 0.
  b.I32(2).I32(2).I32(1).I32(0).I32(1).I32(0);
  return b;
}

// The document is thrown away; what was read is checked through the SceneFixture alive at the
// call.
void Read(const Bytes& bytes) {
  COrvaneDoc document;
  framework::Archive archive = framework::Archive::ForLoading(bytes.data(), bytes.size());
  document.Serialize(archive);
}

// Stores the scene of the SceneFixture alive at the call; each call starts from an empty byte
// vector.
Bytes Written() {
  Bytes bytes;
  COrvaneDoc document;
  framework::Archive archive = framework::Archive::ForStoring(bytes);
  document.Serialize(archive);
  return bytes;
}

framework::ArchiveException::Cause ReadFailure(const Bytes& bytes) {
  try {
    Read(bytes);
  } catch (const framework::ArchiveException& e) {
    return e.cause();
  }
  // A read that completes is itself a test failure; Generic is returned so the caller's comparison
  // with the expected cause fails as well.
  ADD_FAILURE() << "the read did not fail";
  return framework::ArchiveException::Cause::Generic;
}

}  // namespace

TEST(DocumentArchive, AnEmptySceneIsWrittenAsTheFiftyTwoByteDocument) {
  SceneFixture fixture;
  fixture.scene().m_fbxFileName.clear();
  // 4 version + 4 count + 24 camera + 4 name + 8 counts + 4 angle + 4 choice = 52 bytes.
  const Bytes expected = {0x5C, 0x8F, 0x02, 0x3F,                          // version 0.51
                          0x00, 0x00, 0x00, 0x00,                          // no material
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0xC2,  // pan x, pan y -100
                          0x00, 0x00, 0x7A, 0xC4,                          // distance -1000
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0xFF, 0xFE, 0xFF, 0x00,                          // empty FBX name
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // N, K
                          0x00, 0x00, 0xB3, 0x42,                          // angle 89.5
                          0x00, 0x00, 0x00, 0x00};                         // 30 frames per second
  // The global starts at 0.3 so the test shows that storing writes 0.51 whatever it held, and
  // leaves g_documentVersion set to 0.51.
  g_documentVersion = 0.3f;
  EXPECT_EQ(Written(), expected);
  EXPECT_EQ(g_documentVersion, 0.51f);
}

TEST(DocumentArchive, ADocumentReadAndWrittenAgainKeepsEveryByte) {
  SceneFixture fixture;
  CVelmora3D& scene = fixture.scene();
  FillSmallScene(scene);
  scene.m_fbxFileName = "\u30E2\u30C7\u30EB.fbx";
  scene.m_animationFiles = {"walk.fbx", "run.fbx"};
  scene.m_animationMaterials = {{2, 0, -7}};  // N = 2, K = 1; numbers are not checked
  scene.m_smoothingAngle = 45.25f;
  // A choice outside 0 and 1 round-trips unchanged.
  scene.m_fpsChoice = 7;
  // -0.0 and NaN are checked with signbit and isnan, since == cannot tell -0.0 from 0.0 and is
  // false for NaN.
  scene.m_panX = -0.0f;
  scene.m_rotZ = std::nanf("");
  // Texts that are not valid Unicode: a lone surrogate of each kind.
  scene.m_materials[0].m_reservedText1 = "\xED\xA0\x80";
  scene.m_materials[1].m_reservedText2 = "x\xED\xBF\xBFy";
  const Bytes first = Written();

  // A second fixture gives an empty scene, so every value checked below must come from the bytes.
  SceneFixture reread;
  Read(first);
  const CVelmora3D& copy = reread.scene();
  ASSERT_EQ(copy.m_materials.size(), 3u);
  EXPECT_EQ(copy.m_materials[0].m_name, "Skin");
  EXPECT_EQ(copy.m_materials[0].m_texturePath, "C:\\textures\\skin.png");
  EXPECT_EQ(copy.m_materials[0].m_power, 12.5f);
  EXPECT_EQ(copy.m_materials[0].m_ambient, 0.6f) << "stored, not multiplied by 0.25";
  EXPECT_EQ(copy.m_materials[0].m_reservedText1, "\xED\xA0\x80");
  EXPECT_EQ(copy.m_materials[1].m_reservedText2, "x\xED\xBF\xBFy");
  EXPECT_EQ(copy.m_fbxFileName, "\u30E2\u30C7\u30EB.fbx");
  EXPECT_EQ(copy.m_animationFiles, (std::vector<std::string>{"walk.fbx", "run.fbx"}));
  EXPECT_EQ(copy.m_animationMaterials, (std::vector<std::vector<int>>{{2, 0, -7}}));
  EXPECT_EQ(copy.m_smoothingAngle, 45.25f);
  EXPECT_EQ(copy.m_fpsChoice, 7);
  EXPECT_TRUE(std::signbit(copy.m_panX));
  EXPECT_TRUE(std::isnan(copy.m_rotZ));
  // Writing the reread scene reproduces every byte, including the lone surrogates, -0.0 and NaN.
  EXPECT_EQ(Written(), first);
}

TEST(DocumentArchive, TheVersionAloneDecidesWhichOfTheThreeLayoutsIsRead) {
  struct Case {
    float version;
    bool angle;
    bool choice;
  };
  // The cases sit on both sides of 0.4 and 0.51 (0.39999998 and 0.50999 just below each); NaN
  // reads as the oldest layout.
  const Case cases[] = {
      {0.3f, false, false}, {0.39999998f, false, false}, {0.4f, true, false}, {0.45f, true, false},
      {0.5f, true, false},  {0.50999f, true, false},     {0.51f, true, true}, {2.0f, true, true},
      {std::nanf(""), false, false},
  };
  for (const Case& c : cases) {
    ByteBuilder b = DocumentHead(c.version);
    // The angle is present from 0.4 on, the frame-rate choice from 0.51 on, in that order before
    // the materials.
    if (c.angle) b.F32(30.0f);
    if (c.choice) b.I32(1);
    b.Material("First", 0.0f, "one.png").Material("Second", 10.0f, "");
    b.U8(0xAB);  // bytes after the last material are ignored

    SceneFixture fixture;
    Read(b.bytes);
    const CVelmora3D& scene = fixture.scene();
    // A layout without the angle keeps 89.5 and one without the choice keeps 0.
    EXPECT_EQ(scene.m_smoothingAngle, c.angle ? 30.0f : 89.5f) << c.version;
    EXPECT_EQ(scene.m_fpsChoice, c.choice ? 1 : 0) << c.version;
    ASSERT_EQ(scene.m_materials.size(), 2u);
    EXPECT_EQ(scene.m_materials[1].m_name, "Second");
    EXPECT_EQ(scene.m_materials[1].m_power, 18.0f);
    EXPECT_EQ(scene.m_materials[0].m_texturePath, "one.png");
    EXPECT_EQ(scene.m_panY, 1.0f);
    EXPECT_EQ(scene.m_rotZ, 3.0f);
    EXPECT_EQ(scene.m_fbxFileName, "model.fbx");
    EXPECT_EQ(scene.m_animationMaterials, (std::vector<std::vector<int>>{{1, 0}, {0}}));
  }
}

TEST(DocumentArchive, OldBytesLabelledAsTheNewVersionTakeTheFirstMaterialBytesAsSettings) {
  // Labelled 0.51 but written without the angle and choice, so the reader takes the eight bytes of
  // "First"'s tag, length and first two characters as those settings.
  ByteBuilder b = DocumentHead(0.51f);
  b.Material("First", 0.0f, "").Material("Second", 10.0f, "");
  SceneFixture fixture;
  try {
    Read(b.bytes);
  } catch (const framework::ArchiveException&) {
    // The records after them no longer line up; how far they get is not
    // the point here.
  }
  const unsigned char head[4] = {0xFF, 0xFE, 0xFF, 0x05};  // the name's tag and length
  float angle;
  // The expected angle is simply whatever float the four bytes form.
  std::memcpy(&angle, head, 4);
  EXPECT_EQ(fixture.scene().m_smoothingAngle, angle);
  EXPECT_EQ(fixture.scene().m_fpsChoice, 0x00690046);  // "Fi" in UTF-16
}

TEST(DocumentArchive, StoredFileNamesKeepOnlyTheirFileNamePart) {
  ByteBuilder b;
  b.F32(0.51f).I32(0);
  for (int i = 0; i < 6; ++i) b.F32(0.0f);
  // Both separators count: the relative path, the backslash path and the absolute path each keep
  // only their last part.
  b.Str("../../somewhere/model.fbx").I32(3).Str("C:\\motions\\walk.fbx").Str("/etc/passwd").Str("plain.fbx");
  b.I32(0).F32(89.5f).I32(0);
  SceneFixture fixture;
  Read(b.bytes);
  EXPECT_EQ(fixture.scene().m_fbxFileName, "model.fbx");
  EXPECT_EQ(fixture.scene().m_animationFiles, (std::vector<std::string>{"walk.fbx", "passwd", "plain.fbx"}));
}

TEST(DocumentArchive, EightBitStringsFromOtherProgramsAreRead) {
  ByteBuilder b;
  b.F32(0.51f).I32(1);
  for (int i = 0; i < 6; ++i) b.F32(0.0f);
  // A leading length byte with no FF FE FF tag is read as an 8-bit string: 5 then "a.fbx".
  b.U8(5).U8('a').U8('.').U8('f').U8('b').U8('x');  // untagged 8-bit
  // No animations, no lists, angle 89.5 and frame-rate choice 1; the header's material count of 1
  // announces the record that follows.
  b.I32(0).I32(0).F32(89.5f).I32(1);
  b.U8(6).U8(0x83).U8(0x65).U8(0x83).U8(0x58).U8(0x83).U8(0x67);  // Shift_JIS
  for (int i = 0; i < 9; ++i) b.F32(1.0f);
  // Texture and the two reserved texts as empty 8-bit strings, one zero length byte each.
  b.U8(0).U8(0).U8(0);
  SceneFixture fixture;
  Read(b.bytes);
  EXPECT_EQ(fixture.scene().m_fbxFileName, "a.fbx");
  EXPECT_EQ(fixture.scene().m_materials.at(0).m_name, "\u30C6\u30B9\u30C8");
}

TEST(DocumentArchive, EveryTruncationFailsCleanlyAndKeepsWhatWasRead) {
  ByteBuilder b = DocumentHead(0.51f);
  b.F32(30.0f).I32(1);
  b.Material("First", 0.0f, "").Material("Second", 10.0f, "");
  const Bytes whole = b.bytes;
  // Every prefix from zero bytes up to one byte short must fail with one of the two causes.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SceneFixture fixture;
    // Running out of bytes, or a count the rest cannot hold: the same
    // message either way.
    const auto cause = ReadFailure(Bytes(whole.begin(), whole.begin() + cut));
    EXPECT_TRUE(cause == framework::ArchiveException::Cause::EndOfFile ||
                cause == framework::ArchiveException::Cause::BadCount)
        << cut;
  }
  // Cut inside the second material: the first, the camera, the names, the
  // lists and the settings are in the scene.
  SceneFixture fixture;
  // The second material takes 16 name bytes, 36 float bytes and 12 string bytes; cutting 20 drops
  // its three strings and last two floats, so the cut lands in its floats.
  ReadFailure(Bytes(whole.begin(), whole.end() - 20));
  const CVelmora3D& scene = fixture.scene();
  // Two entries because the count was read before the cut; only the first is checked for content.
  ASSERT_EQ(scene.m_materials.size(), 2u);
  EXPECT_EQ(scene.m_materials[0].m_name, "First");
  EXPECT_EQ(scene.m_materials[0].m_power, 8.0f);
  EXPECT_EQ(scene.m_animationFiles.size(), 2u);
  EXPECT_EQ(scene.m_smoothingAngle, 30.0f);
  EXPECT_EQ(scene.m_fpsChoice, 1);
}

TEST(DocumentArchive, NegativeAndHugeCountsAreRefusedBeforeAllocation) {
  const auto head = [](int32_t materials) {
    ByteBuilder b;
    b.F32(0.51f).I32(materials);
    for (int i = 0; i < 6; ++i) b.F32(0.0f);
    return b.Str("m.fbx");
  };
  std::vector<Bytes> files;
  // After the material count the bytes are those of a valid empty document, so the count alone
  // must cause the refusal.
  files.push_back(head(-1).I32(0).I32(0).F32(1.0f).I32(0).bytes);
  files.push_back(head(0x7FFFFFFF).I32(0).I32(0).F32(1.0f).I32(0).bytes);
  // Animation counts: negative, and one that the remaining bytes cannot hold.
  files.push_back(head(0).I32(-5).bytes);
  files.push_back(head(0).I32(0x40000000).bytes);
  // Material-list counts, then a first list's own count, negative and huge.
  files.push_back(head(0).I32(0).I32(-1).bytes);
  files.push_back(head(0).I32(0).I32(0x7FFFFFFF).bytes);
  files.push_back(head(0).I32(0).I32(1).I32(-2).bytes);
  files.push_back(head(0).I32(0).I32(1).I32(0x3FFFFFFF).I32(1).bytes);
  for (const Bytes& bytes : files) {
    SceneFixture fixture;
    EXPECT_EQ(ReadFailure(bytes), framework::ArchiveException::Cause::BadCount);
  }
}

TEST(DocumentArchive, SavingAndOpeningThroughFilesReportsFailuresAsTheFrameworkDoes) {
  TempFolder folder;
  framework::RecordingMessageBox box;
  COrvaneDoc document;
  {
    SceneFixture fixture;
    FillSmallScene(fixture.scene());
    fixture.scene().m_fbxFileName = "body.fbx";
    ASSERT_TRUE(framework::WriteDocumentFile(folder.File("doc.orvane"), document));
  }
  {
    SceneFixture fixture;
    ASSERT_TRUE(framework::ReadDocumentFile(folder.File("doc.orvane"), document));
    EXPECT_EQ(fixture.scene().m_materials.size(), 3u);
    EXPECT_EQ(fixture.scene().m_fbxFileName, "body.fbx");
  }
  const std::string whole = ReadFile(folder.File("doc.orvane"));
  // Dropping the last three bytes makes a file cut inside its final record.
  WriteFile(folder.File("cut.orvane"), whole.substr(0, whole.size() - 3));
  WriteFile(folder.File("empty.orvane"), "");
  {
    SceneFixture fixture;
    EXPECT_FALSE(framework::ReadDocumentFile(folder.File("cut.orvane"), document));
    // An empty file reads as success and adds no message.
    EXPECT_TRUE(framework::ReadDocumentFile(folder.File("empty.orvane"), document));
    EXPECT_FALSE(framework::ReadDocumentFile(folder.File("gone.orvane"), document));
    EXPECT_FALSE(framework::WriteDocumentFile(folder.File("no/such/folder.orvane"), document));
  }
  // One message each for the cut file, the missing file and the bad folder, in that order.
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{
                             "予期しないファイル形式です。",
                             folder.File("gone.orvane") + " が見つかりませんでした。",
                             folder.File("no/such/folder.orvane") + " に正しくないパスが含まれています。",
                         }));
}

TEST(DocumentArchive, EveryFlippedByteEitherReadsOrFailsAsAnArchiveError) {
  ByteBuilder b = DocumentHead(0.51f);
  b.F32(30.0f).I32(1);
  b.Material("First", 0.0f, "tex.png").Material("Second", 10.0f, "");
  const Bytes whole = b.bytes;
  for (size_t at = 0; at < whole.size(); ++at) {
    // Five values at each position; the test passes only if nothing but an ArchiveException
    // escapes the read.
    for (unsigned char value : {0x00, 0x7F, 0x80, 0xFE, 0xFF}) {
      Bytes bytes = whole;
      bytes[at] = value;
      SceneFixture fixture;
      try {
        Read(bytes);
      } catch (const framework::ArchiveException&) {
      }
    }
  }
}
