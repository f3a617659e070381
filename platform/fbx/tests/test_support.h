#pragma once
// Shared helpers of the FBX reader's tests.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fbx/fbx.h"

namespace fbx::testing {

// Folder of Debian's assimp-testmodels FBX files.
inline const std::string kModels = "/usr/share/assimp/models/FBX/";

inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Bytes of every array decoded under `r`.
inline uint64_t DecodedArrayBytes(const Record& r) {
  uint64_t total = 0;
  for (const Array& a : r.arrays)
    total += a.i32.size() * 4 + a.i64.size() * 8 + a.f32.size() * 4 + a.f64.size() * 8 + a.b.size();
  for (const Record& c : r.children) total += DecodedArrayBytes(c);
  return total;
}

// A manager with one scene imported from bytes; the manager frees all.
struct Loaded {
  Manager* manager = nullptr;
  Importer* importer = nullptr;
  Scene* scene = nullptr;
  bool initialized = false;
  bool imported = false;
  Loaded() = default;
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  ~Loaded() {
    if (manager) manager->Destroy();
  }
};

inline std::unique_ptr<Loaded> LoadBytes(const std::vector<uint8_t>& bytes) {
  auto l = std::make_unique<Loaded>();
  l->manager = Manager::Create();
  l->importer = Importer::Create(l->manager, "");
  l->initialized = l->importer->InitializeFromMemory(bytes.data(), bytes.size());
  if (l->initialized) {
    l->scene = Scene::Create(l->manager, "scene");
    l->imported = l->importer->Import(l->scene);
  }
  return l;
}

inline std::unique_ptr<Loaded> LoadText(std::string_view text) { return LoadBytes(Bytes(text)); }

inline std::unique_ptr<Loaded> LoadPath(const std::string& path) {
  auto l = std::make_unique<Loaded>();
  l->manager = Manager::Create();
  l->manager->SetIOSettings(IOSettings::Create(l->manager, "IOSRoot"));
  l->importer = Importer::Create(l->manager, "");
  l->initialized = l->importer->Initialize(path.c_str(), -1, l->manager->GetIOSettings());
  if (l->initialized) {
    l->scene = Scene::Create(l->manager, "scene");
    l->imported = l->importer->Import(l->scene);
  }
  return l;
}

inline Node* FindNode(Scene* scene, std::string_view name) {
  for (int i = 0; i < scene->GetNodeCount(); ++i)
    if (name == scene->GetNode(i)->GetName()) return scene->GetNode(i);
  return nullptr;
}

// Everything an importing program touches, walked once; used to prove
// that damaged input leaves a scene that is safe to read.
void TouchEverything(Scene* scene, Manager* manager);

}  // namespace fbx::testing
