#pragma once
// The SDK-shaped entry points: a manager that owns IO settings, importers
// and scenes; an importer that detects the format from the content and
// reads a file into a scene; a geometry converter that triangulates.
//
//   fbx::Manager* manager = fbx::Manager::Create();
//   manager->SetIOSettings(fbx::IOSettings::Create(manager, "IOSRoot"));
//   fbx::Importer* importer = fbx::Importer::Create(manager, "");
//   if (importer->Initialize(path, -1, manager->GetIOSettings())) {
//     fbx::Scene* scene = fbx::Scene::Create(manager, "originalScene");
//     importer->Import(scene);
//     ...
//   }
//   manager->Destroy();  // frees every importer, setting and scene
//
// Objects are freed by their Destroy() or by the manager's; pointers to a
// scene's objects stay valid until the scene goes.

#include <memory>
#include <string>
#include <vector>

#include "platform/fbx/document.h"
#include "platform/fbx/scene.h"

namespace fbx {

class IOSettings : public Object {
 public:
  IOSettings(Manager* manager, const std::string& name);
  static bool Accepts(ClassKind k) { return k == ClassKind::kIOSettings; }
  static IOSettings* Create(Manager* manager, const char* name);
  void Destroy();
  // The reader's limits; the defaults suit every real file.
  LoadOptions options;

 private:
  Manager* manager_;
};

class Importer : public Object {
 public:
  Importer(Manager* manager, const std::string& name);
  ~Importer() override;
  static bool Accepts(ClassKind k) { return k == ClassKind::kImporter; }
  static Importer* Create(Manager* manager, const char* name);
  void Destroy();

  // Opens `path` (8-bit, handed to the C library unchanged) and reads it.
  // `file_format` -1 detects binary or ASCII FBX from the content; other
  // values are accepted and ignored. False for a missing, unreadable or
  // non-FBX file and for an unsupported version; GetStatus() then says why.
  // `settings` null means default limits.
  bool Initialize(const char* path, int file_format = -1, IOSettings* settings = nullptr);
  // Same, from bytes in memory, parsed at once (they need not outlive the
  // call).
  bool InitializeFromMemory(const void* data, size_t size, IOSettings* settings = nullptr);

  // Fills `scene` (which should be empty) with the file's content. False
  // when the file was damaged: the scene then holds what could be read.
  // Once per Initialize (a second call returns false). Always blocking;
  // `non_blocking` is ignored.
  bool Import(Scene* scene, bool non_blocking = false);

  // Takes in file order; take 0 is the one that node evaluation animates.
  // Available after Initialize. Null for an index without a take.
  int GetAnimStackCount() const { return static_cast<int>(takes_.size()); }
  TakeInfo* GetTakeInfo(int index);
  // Version of the file, e.g. 7400.
  uint32_t GetFileVersion() const { return document_.version; }
  const Error& GetStatus() const { return status_; }

 private:
  Manager* manager_;
  Document document_;
  std::vector<TakeInfo> takes_;
  Error status_;
  bool initialized_ = false;
};

class Manager {
 public:
  static Manager* Create();
  // Frees the manager and everything made through it.
  void Destroy();

  void SetIOSettings(IOSettings* settings) { settings_ = settings; }
  IOSettings* GetIOSettings() const { return settings_; }

  // Ownership (used by the Create functions and Destroy of each class).
  template <class T>
  T* Make(const char* name) {
    auto object = std::make_unique<T>(this, name ? name : "");
    T* raw = object.get();
    Adopt(std::move(object));
    return raw;
  }
  void Adopt(std::unique_ptr<Object> object);
  void Release(Object* object);
  size_t GetObjectCount() const { return objects_.size(); }

 private:
  Manager() = default;
  ~Manager();
  std::vector<std::unique_ptr<Object>> objects_;
  IOSettings* settings_ = nullptr;
};

class GeometryConverter {
 public:
  // The manager is taken for the SDK's signature; triangulation needs none.
  explicit GeometryConverter(Manager* /*manager*/) {}
  // Turns every polygon of every mesh of `scene` into triangles, in place
  // (`replace` and `legacy` are accepted for the SDK's signature; meshes are
  // always changed in place and keep their position in the scene). Each
  // polygon becomes its corners' count - 2 triangles in the polygon's own
  // corner order: a convex one as a fan from corner 0, a concave one by ear
  // clipping in its plane. Per-corner layer elements follow their corners;
  // per-polygon ones repeat for each triangle. Polygons with fewer than 3
  // corners are dropped. Returns true when every polygon was triangulated.
  // Ear clipping has one budget of corner tests for the whole scene,
  // CornerTestBudget of the corners of all its meshes; trying an ear while
  // m corners of a polygon are left costs m. Once a try would overspend it,
  // clipping ends: the rest of the polygon in hand is fanned from its first
  // corner not yet cut off, and the concave polygons after it from their
  // first corners.
  bool Triangulate(Scene* scene, bool replace, bool legacy = false);
  // The same for one mesh, with a budget of its own.
  bool Triangulate(Mesh* mesh);

  // The corner tests that ear clipping may spend on meshes of `corners`
  // polygon corners in all, and those the last Triangulate made.
  static int64_t CornerTestBudget(int64_t corners);
  int64_t CornerTestsSpent() const { return corner_tests_spent_; }

 private:
  int64_t corner_tests_spent_ = 0;
};

}  // namespace fbx
