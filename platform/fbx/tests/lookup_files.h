#pragma once
// ASCII files in which a lookup meets a list that the file can make long,
// once per entry of another such list: takes, templates, the properties
// of a template, the sources of a curve node, a mesh's layer elements,
// binding tables, FBX 6 texture links. The tests read
// small ones; the benchmarks read them at sizes of megabytes, each beside
// a plain file of the same size.

#include <cstddef>
#include <string>

namespace fbx::testing {

// `stacks` animation stacks named "take0", "take1"... without time
// properties, and a Takes section of `takes` takes named the same, last
// first, whose LocalTime of "take<k>" ends at k + 1 seconds. With `mesh`,
// a one-triangle mesh node makes it a model file.
std::string StacksAndTakes74(int stacks, int takes, bool mesh);

// One curve node, with d|X, d|Y and d|Z (0) but no curves on them, animating the
// Lcl Translation of `nodes` nodes, and `curves` curves linked to the
// curve node itself (not to a property).
std::string CurveNodeSources74(int nodes, int curves);

// The template "FbxNode" of Model (Lcl Translation 1, 2, 3), then
// `templates` - 1 other templates of Model ("FbxNode1"...), and `models`
// Null models.
std::string ManyTemplates74(int templates, int models);

// One stack of `layers` animation layers whose template holds
// `properties` properties besides "Weight" (50).
std::string LongLayerTemplate74(int layers, int properties);

// `nodes` nodes, each with a curve node on its Lcl Translation, the curve
// nodes in one layer; the Model template and the curve-node template each
// hold `properties` properties besides Lcl Translation (1, 2, 3) and d|X
// (5).
std::string LongNodeTemplates74(int nodes, int properties);

// A one-triangle mesh of `elements` UV elements, numbered 0, 1..., and as
// many layers, layer k naming element `elements` - 1 - k.
std::string LayersByNumber74(int elements);

// CGFX materials sharing one implementation of `tables` binding tables,
// none of them its root and none binding the diffuse texture: `materials`
// materials, each on a one-triangle mesh node.
std::string SharedImplementation74(int materials, int tables);

// `materials` materials on a one-triangle mesh node, whose DiffuseColor
// each links one layered texture of `textures` textures.
std::string SharedLayeredTexture74(int materials, int textures);

// A material on a one-triangle mesh node whose DiffuseColor links a
// texture without a file name, with `inputs` such textures linked to its
// properties "3dsMax|parameters|in0", "...in1"...
std::string TextureInputs74(int inputs);

// FBX 6.1: a node of `textures` one-triangle polygons, one material, and a
// texture layer element picking texture p for polygon p.
std::string TexturePerPolygon61(int textures);

// FBX 6.1: a node of `materials` one-triangle polygons, polygon p taking
// material p, and `elements` texture layer elements, element k picking
// texture k for all polygons.
std::string AllSameTextureElements61(int materials, int elements);

// `nodes` null nodes under the root whose ids lie a multiple of the
// reader's id table's final size apart, in groups that share their high 32
// bits: ids that a hash adding the last word as it is would put in one slot.
std::string SpacedIds74(int nodes);

// A plain file of at least `bytes` bytes: null nodes, each with its own
// translation, under the root.
std::string PlainNodes74(size_t bytes);

}  // namespace fbx::testing
