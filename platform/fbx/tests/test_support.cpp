/*
 * Reads, once, most of what an importing program would read from a scene: each material's usual
 * properties and the file or layered textures attached to them, the shader binding entries of CGFX
 * implementations, then, after triangulating, each mesh's polygons, first UV set, material
 * indices, skin clusters and node transforms. Every value read is added into one volatile sum, and
 * the sum is then dropped. Triangulation has to come before the mesh walk, because that walk reads
 * exactly three corners per polygon. The walk needs a scene and manager that the caller owns and
 * keeps alive for the whole call.
 */
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {

void TouchEverything(Scene* scene, Manager* manager) {
  // Writes to a volatile variable cannot be optimised out, so every getter whose result is added
  // here really runs.
  volatile double sink = 0;
  for (int i = 0; i < scene->GetMaterialCount(); ++i) {
    SurfaceMaterial* m = scene->GetMaterial(i);
    for (const char* name : {"DiffuseColor", "DiffuseFactor", "SpecularColor", "ShininessExponent", "TransparencyFactor"}) {
      Property p = m->FindProperty(name);
      // Each named property is read both as a triple and as a single double, whatever type the
      // material declares for it.
      sink = sink + p.Get<Double3>()[0] + p.Get<double>();
      for (int t = 0; t < p.GetSrcObjectCount<FileTexture>(); ++t)
        sink = sink + p.GetSrcObject<FileTexture>(t)->FindProperty("UVSet").Get<std::string>().size();
      for (int t = 0; t < p.GetSrcObjectCount<LayeredTexture>(); ++t) {
        LayeredTexture* layered = p.GetSrcObject<LayeredTexture>(t);
        for (int k = 0; k < layered->GetSrcObjectCount<FileTexture>(); ++k)
          sink = sink + std::string(layered->GetSrcObject<FileTexture>(k)->GetFileName()).size();
      }
    }
    // Only implementations found under "ImplementationCGFX" are walked; each root-table entry's
    // source, such as "Maya|DiffuseTexture" in kSyntheticScene74, is looked up as a hierarchical
    // property name on the material.
    if (const Implementation* impl = GetImplementation(m, "ImplementationCGFX"))
      if (const BindingTable* table = impl->GetRootTable())
        for (size_t e = 0; e < table->GetEntryCount(); ++e)
          sink = sink + m->FindPropertyHierarchical(table->GetEntry(e).GetSource()).IsValid();
  }
  GeometryConverter(manager).Triangulate(scene, true, false);
  for (int i = 0; i < scene->GetSrcObjectCount<Mesh>(); ++i) {
    Mesh* mesh = scene->GetSrcObject<Mesh>(i);
    Node* node = mesh->GetNode();
    if (node) {
      sink = sink + node->EvaluateGlobalTransform().Inverse().Get(3, 0);
      sink = sink + node->GetMaterialCount();
    }
    // Reads corners 0 to 2 of every polygon, so this loop relies on the triangulation above.
    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
      for (int c = 0; c < 3; ++c) sink = sink + mesh->GetControlPointAt(mesh->GetPolygonVertex(p, c))[0];
    if (LayerElementUV* uv = mesh->GetElementUV(0)) {
      // Each index-array entry is used directly as a position in the direct array.
      for (int k = 0; k < uv->GetIndexArray().GetCount(); ++k)
        sink = sink + uv->GetDirectArray().GetAt(uv->GetIndexArray().GetAt(k))[0];
    }
    if (Layer* layer = mesh->GetLayer(0))
      if (LayerElementMaterial* mat = layer->GetMaterials())
        for (int k = 0; k < mat->GetIndexArray().GetCount(); ++k)
          if (node) sink = sink + (node->GetMaterial(mat->GetIndexArray().GetAt(k)) != nullptr);
    // The static_cast relies on GetDeformer with DeformerType::kSkin giving back a Skin.
    for (int d = 0; d < mesh->GetDeformerCount(DeformerType::kSkin); ++d) {
      Skin* skin = static_cast<Skin*>(mesh->GetDeformer(d, DeformerType::kSkin));
      for (int c = 0; c < skin->GetClusterCount(); ++c) {
        Cluster* cluster = skin->GetCluster(c);
        AMatrix link, mesh_bind;
        cluster->GetTransformLinkMatrix(link);
        cluster->GetTransformMatrix(mesh_bind);
        sink = sink + link.Inverse().Get(0, 0) + mesh_bind.Inverse().Get(3, 0);
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
          sink = sink + cluster->GetControlPointIndices()[k] + cluster->GetControlPointWeights()[k];
        if (cluster->GetLink()) sink = sink + cluster->GetLink()->EvaluateGlobalTransform(Time(769769300)).Get(3, 1);
      }
    }
  }
  // Every node is evaluated at half of 46186158000, the stop time of kSyntheticScene74's animation
  // stack.
  for (int i = 0; i < scene->GetNodeCount(); ++i)
    sink = sink + scene->GetNode(i)->EvaluateGlobalTransform(Time(46186158000 / 2)).Get(3, 2);
  (void)sink;
}

}  // namespace fbx::testing
