#pragma once
// ASCII FBX 7.4 model files in which one object is reached through many
// links or many meshes, each at a size chosen by the caller: the tests take
// them small, the benchmark at the sizes that used to take seconds and
// gigabytes. Every file's meshes are single triangles.

#include <string>

namespace fbxtest {

// One material whose DiffuseColor holds `layers` distinct LayeredTextures,
// each holding the same Texture, whose file name is `nameBytes` letters and
// ".png"; with `materials` further materials, all named "m", linking that
// Texture directly.
std::string SharedTextureFile(int layers, int materials, int nameBytes);

// One material whose DiffuseColor links one LayeredTexture `layerLinks`
// times, which links one Texture, named with `nameBytes` letters and
// ".png", `textureLinks` times.
std::string RepeatedLayerFile(int layerLinks, int textureLinks, int nameBytes);

// A CGFX material whose binding table has `entries` "Maya|DiffuseTexture"
// entries, and `textures` distinct Textures (named t0.png, t1.png... in a
// folder of `folderBytes` letters) linked to that property.
std::string BindingTableFile(int entries, int textures, int folderBytes);

// One Skin deforming `meshes` geometries, with `clusters` distinct Clusters
// that each bind the same bone, named with `nameBytes` letters, to control
// points 0 to `indexes` - 1; each cluster is linked to the skin `repeats`
// times.
std::string SharedSkinFile(int meshes, int clusters, int indexes, int repeats, int nameBytes);

// `skins` Skins, each deforming a geometry of its own and each holding the
// same Cluster, which binds one bone to control points 0 to `indexes` - 1.
std::string SkinsSharingAClusterFile(int skins, int indexes);

// `clusters` distinct Clusters without Transform, each linked `repeats`
// times to one Skin, which is linked `repeats` times to a NodeAttribute and
// to nothing else.
std::string UnboundClustersFile(int clusters, int repeats);

// `meshes` geometries on one Model named with `nameBytes` letters.
std::string SharedNodeFile(int meshes, int nameBytes);

// `meshes` geometries on one Model, which links one Material, named with
// `nameBytes` letters, `repeats` times; each triangle uses material 0.
std::string SharedMaterialFile(int meshes, int repeats, int nameBytes);

}  // namespace fbxtest
