#pragma once
// Scenes for the document tests, and a scene of the test's own in g_pScene.

#include <memory>
#include <string>

#include "scene/velmora3d.h"

// Installs a fresh scene as g_pScene for its lifetime.
class SceneFixture {
 public:
  SceneFixture();
  ~SceneFixture();
  CVelmora3D& scene() { return *scene_; }

 private:
  std::unique_ptr<CVelmora3D> scene_;
  CVelmora3D* previous_;
};

// A small scene that covers every line form of the writers: a textured, an
// untextured and a "TavroFukidashiMaterial" material; a triangle, a quad, a
// five-corner face, a triangle with two texture coordinates and a quad with
// three; an animation of five frames of two bones and one without frames;
// material lists [2, 0, 1] and empty.
void FillSmallScene(CVelmora3D& scene);

// A scene of `corners` triangle corners over `vertices` vertices with an
// animation of `frames` frames of `bones` bones, values from `seed`. With
// `wild`, values include negative zero, huge, tiny, infinite and NaN floats
// and out-of-range bone indices.
void FillRandomScene(CVelmora3D& scene, unsigned seed, int corners, int vertices, int frames, int bones, bool wild);

// A temporary folder of the test's own, removed with its files.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
