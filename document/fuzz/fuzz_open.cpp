// libFuzzer target: any bytes opened as an ".orvane" document, through the
// archive, the re-import of the model and motion files it names (small
// files made here at start), smoothing, and the vertex buffers and textures
// on an offscreen device, as the program's open does.

#include <stb_image_write.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "document/orvane_doc.h"
#include "fbximport/tests/fbx_text.h"
#include "platform/framework/message_box.h"
#include "platform/gpu/result.h"
#include "platform/gpu/window.h"
#include "scene/velmora3d.h"

namespace {

using fbxtest::FbxText;

constexpr int64_t kSecond = 46186158000;

void WriteBytes(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, text.data(), text.size()); }

// model.fbx: a quad of two triangles skinned to "bone", with two materials,
// the first textured by tex.png.
std::string ModelFile() {
  FbxText text;
  text.Object(fbxtest::Model(1, "body", "Mesh"));
  text.Object(fbxtest::Geometry(100, "g", {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {0, 1, -3, 0, 2, -4},
                                fbxtest::MaterialElement("ByPolygon", {0, 1}) + fbxtest::Layer0(false, true)));
  text.Object(fbxtest::Material(10, "skin", "lambert", {}));
  text.Object(fbxtest::Material(11, "cloth", "lambert", {}));
  text.Object(fbxtest::FileTexture(20, "tex", "tex.png"));
  text.Object(fbxtest::Skin(200, "skin"));
  text.Object(fbxtest::Cluster(201, "c1", {0, 1, 2, 3}, {1, 1, 1, 1},
                               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  text.Object(fbxtest::Model(2, "bone", "LimbNode"));
  text.Connect(1, 0).Connect(100, 1).Connect(10, 1).Connect(11, 1).Connect(20, 10, "DiffuseColor");
  text.Connect(200, 100).Connect(201, 200).Connect(2, 0).Connect(2, 201);
  return text.Text();
}

// walk.fbx: "bone" and "body" moving along x over a take of 10 frames.
std::string MotionFile() {
  FbxText text;
  text.Object(fbxtest::Model(1, "body", "Mesh")).Object(fbxtest::Model(2, "bone", "LimbNode"));
  text.Connect(1, 0).Connect(2, 0);
  text.Take(60, "walk", 0, kSecond / 6).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  text.Object(fbxtest::CurveNode(70, 0, 0, 0)).Object(fbxtest::LinearCurve(80, {0, kSecond}, {0, 10}));
  text.Connect(70, 61).Connect(70, 2, "Lcl Translation").Connect(80, 70, "d|X").Connect(70, 1, "Lcl Translation");
  return text.Text();
}

// The scene with its device, the document and the folder the inputs are
// opened from, made once.
struct Session {
  Session() {
    char pattern[] = "/tmp/orvane-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    static const std::string made = folder;
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(made, error);
    });
    WriteText(folder + "/model.fbx", ModelFile());
    WriteText(folder + "/walk.fbx", MotionFile());
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    stbi_write_png((folder + "/tex.png").c_str(), 2, 2, 4, pixels, 8);
    g_pScene = &scene;
    if (!window.IsValid() || scene.InitDevice(&window) != gpu::S_OK) std::abort();
  }

  std::string folder;
  framework::RecordingMessageBox messages;
  gpu::OffscreenWindow window;
  CVelmora3D scene;
  COrvaneDoc document;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session* session = new Session;
  const std::string path = session->folder + "/input.orvane";
  WriteBytes(path, data, size);
  // The open makes the document's folder current; the fuzzer's own paths
  // may be relative to the folder it started in.
  const std::filesystem::path started = std::filesystem::current_path();
  session->document.OnOpenDocument(path);
  std::filesystem::current_path(started);
  session->messages.messages.clear();
  return 0;
}
