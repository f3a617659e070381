#pragma once
// The second stage: a parsed document turned into the object graph of a
// Scene (objects, connections, templates, class defaults, animation).

#include <vector>

#include "platform/fbx/document.h"
#include "platform/fbx/scene.h"

namespace fbx {

// Fills the empty `scene` from `doc`. Records it does not understand are
// skipped; broken references are dropped. Large index arrays are moved out
// of `doc` rather than copied, so the document is spent afterwards.
void BuildScene(Document& doc, Scene& scene);

// Puts every skin cluster's two bind matrices into scene space (see
// Cluster): the mesh's from the file's bone-relative "Transform"; a matrix
// the file leaves out from the first bind pose that holds the node, else
// from the node's global matrix at rest. Run once the scene is linked.
void CompleteClusterMatrices(Scene& scene);

// Reads the transform properties of every node once (see
// Node::transform_), as ReadTransformProperties gives them.
void CacheTransformProperties(const std::vector<Node*>& nodes);

// The takes of the document in file order: FBX 7 animation stacks (spans
// from their properties, else from the Take of the same name), else the
// Takes section's entries.
std::vector<TakeInfo> ReadTakeInfos(const Document& doc);

}  // namespace fbx
