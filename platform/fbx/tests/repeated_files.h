#pragma once
// Files that repeat their structure: an object id or name written many
// times, one connection written many times, a model listed many times in an
// FBX 6 take. The tests read small ones; the benchmark reads large ones.

#include <cstdint>
#include <string>

namespace fbx::testing {

// FBX 7.4 ASCII: a mesh node "a" (translation 1, 2, 3) with a one-triangle
// geometry and a phong material "mat". The node's record is written
// `model_records` times and the material's `material_records` times (the
// later records under the same id, with other names and values), and the
// material-to-node connection `material_links` times.
std::string RepeatedObjects74(int model_records, int material_records, int material_links);

// The same scene in FBX 6.1 ASCII, where objects are known by
// "Class::Name": later "Model::a" records hold another translation and
// another mesh.
std::string RepeatedObjects61(int model_records, int material_records, int material_links);

// FBX 7.4 ASCII motion: one curve node on node "bone0"'s Lcl Translation,
// linked `stack_links` times layer to stack, `layer_links` times curve node
// to layer and `property_links` times curve node to the property. With
// `curve`, its X moves linearly from 0 at 0 s to 10 at 1 s; without, the
// curve node has no curves. The take ends at `stop` (FBX time units). With
// `mesh`, a one-triangle mesh node "box" makes it a model file.
std::string RepeatedLinksMotion74(int stack_links, int layer_links, int property_links, bool curve, int64_t stop,
                                  bool mesh);

// FBX 6.1 ASCII: node "bone0" listed `listings` times in the take. The
// first listing moves X from 0 at 0 s to 10 at 1 s, later ones from 100 to
// 200; with `empty`, every listing holds just an empty Channel "T".
std::string RepeatedTakeListing61(int listings, bool empty);

}  // namespace fbx::testing
