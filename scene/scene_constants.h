#pragma once
// The constant buffer shared with the shader file (slot b0 of both stages).
// Its byte layout is the file's interface. Matrices are stored transposed
// (column by column of the row-vector matrix), which is HLSL's default
// column-major packing; scalars stand in the first float of their row.

#include <cstddef>

#include "scene/math.h"

struct SceneConstants {
  Matrix4 world;
  Matrix4 worldViewProj;
  Matrix4 nodeMatrix;
  Matrix4 bones[128];
  Float4 lightDir;  // headlight direction x, y, z, 0
  Float4 viewDir;   // the same again
  Float4 color;     // material colour and opacity
  Float4 ambient;   // ambient x 0.25 three times, then 1
  Float4 specular;  // specular three times, then the opacity
  Float4 diffuse;   // diffuse, 0, 0, 0
  Float4 emissive;  // emissive, 0, 0, 0
  Float4 power;     // specular power, 0, 0, 0
};

static_assert(sizeof(SceneConstants) == 8512);
static_assert(offsetof(SceneConstants, world) == 0);
static_assert(offsetof(SceneConstants, worldViewProj) == 64);
static_assert(offsetof(SceneConstants, nodeMatrix) == 128);
static_assert(offsetof(SceneConstants, bones) == 192);
static_assert(offsetof(SceneConstants, lightDir) == 8384);
static_assert(offsetof(SceneConstants, viewDir) == 8400);
static_assert(offsetof(SceneConstants, color) == 8416);
static_assert(offsetof(SceneConstants, ambient) == 8432);
static_assert(offsetof(SceneConstants, specular) == 8448);
static_assert(offsetof(SceneConstants, diffuse) == 8464);
static_assert(offsetof(SceneConstants, emissive) == 8480);
static_assert(offsetof(SceneConstants, power) == 8496);
