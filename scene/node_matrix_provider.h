#pragma once
// What the frame drawing asks of the FBX loader: the matrix that moves a
// model as a whole at a frame.

#include "scene/math.h"

class NodeMatrixProvider {
 public:
  // Fills `matrix` (row vectors, not transposed) with the node matrix of the
  // model at position `meshIndex` of the scene's model list at `frame`
  // (1/60 s, fractional allowed); the identity when there is none. Changes
  // nothing in the provider.
  virtual void GetNodeMatrix(int meshIndex, Matrix4& matrix, float frame) const = 0;

 protected:
  ~NodeMatrixProvider() = default;
};
