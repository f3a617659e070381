#pragma once
// FBX 7.4 ASCII files in which a lookup meets a list that the file can make
// long, once per entry of another such list: takes, templates, the
// properties of a template, the sources of a curve node. The tests read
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

// A plain file of at least `bytes` bytes: null nodes, each with its own
// translation, under the root.
std::string PlainNodes74(size_t bytes);

}  // namespace fbx::testing
