#pragma once
// The 64-byte vertex shared by the import, the draw groups and the shader's
// input layout; its byte layout is fixed.

#include <cstddef>

#include "scene/math.h"

struct MeshVertex {
  Float3 position;
  Float3 normal;
  Float2 texcoord;
  Float4 bone;    // four bone indices, whole numbers stored as floats
  Float4 weight;  // the four weights of those bones
};

static_assert(sizeof(MeshVertex) == 64);
static_assert(offsetof(MeshVertex, position) == 0);
static_assert(offsetof(MeshVertex, normal) == 12);
static_assert(offsetof(MeshVertex, texcoord) == 24);
static_assert(offsetof(MeshVertex, bone) == 32);
static_assert(offsetof(MeshVertex, weight) == 48);
