// Writes the fuzzer's seed corpus from the hand-made test scenes, in ASCII
// and in binary of several versions. Run once; the output is committed.

#include <cstdio>
#include <string>

#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/scenes.h"

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::char_traits<char>::length(s)); }

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  using fbx::testing::kSyntheticScene61;
  using fbx::testing::kSyntheticScene74;
  fbx::Document d74 = fbx::ParseDocument(Text(kSyntheticScene74));
  fbx::Document d61 = fbx::ParseDocument(Text(kSyntheticScene61));
  Write(dir + "/synthetic_scene_7400_ascii.fbx", Text(kSyntheticScene74));
  Write(dir + "/synthetic_scene_6100_ascii.fbx", Text(kSyntheticScene61));
  Write(dir + "/synthetic_scene_7400_binary.fbx", fbx::testing::WriteBinary(d74.root, {7400, false}));
  Write(dir + "/synthetic_scene_7500_binary.fbx", fbx::testing::WriteBinary(d74.root, {7500, true}));
  Write(dir + "/synthetic_scene_6100_binary.fbx", fbx::testing::WriteBinary(d61.root, {6100, false}));
  return 0;
}
