// The SDK-shaped API over the hand-made scenes, in binary and ASCII form:
// objects, connections, templates, class defaults, meshes, layers, skins,
// materials, textures, shader bindings, takes.

#include <gtest/gtest.h>

#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/scenes.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// The 7.4 scene as written, and as binary files of three versions, one of
// them also big-endian.
std::vector<std::vector<uint8_t>> Variants(const char* text) {
  // The parsed tree is what WriteBinary re-encodes. The order of the list is the Scene74
  // parameter, so it must stay in step with Range(0, 5) below.
  Document d = ParseDocument(Bytes(text));
  // The numbers 7400, 7500 and 7700 are the file versions written; the same text thus also loads
  // as each binary form.
  return {Bytes(text), WriteBinary(d.root, {7400, false}), WriteBinary(d.root, {7500, true}),
          WriteBinary(d.root, {7700, true}), WriteBinary(d.root, {7500, true, true})};
}

// Each parameter value loads one variant, so every TEST_P body runs against the ASCII text and
// each binary form of one scene.
class Scene74 : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // All five variants are built, and only the one picked by GetParam() is loaded.
    loaded_ = LoadBytes(Variants(kSyntheticScene74)[GetParam()]);
    // A fatal assertion in SetUp skips the test body, so no test runs with scene_ still null.
    ASSERT_TRUE(loaded_->initialized);
    ASSERT_TRUE(loaded_->imported);
    scene_ = loaded_->scene;
  }
  // Linear search by exact name over the scene's materials; returns nullptr when no name matches.
  SurfaceMaterial* Material(const char* name) {
    for (int i = 0; i < scene_->GetMaterialCount(); ++i)
      if (std::string(scene_->GetMaterial(i)->GetName()) == name) return scene_->GetMaterial(i);
    return nullptr;
  }
  // loaded_ owns the importer and scene; scene_ only points into it and lives as long as it.
  std::unique_ptr<Loaded> loaded_;
  Scene* scene_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Forms, Scene74, ::testing::Range(0, 5));

TEST_P(Scene74, nodes_come_in_file_order_after_the_root_with_their_hierarchy) {
  // The root plus the three models, in the order they appear in the file.
  ASSERT_EQ(scene_->GetNodeCount(), 4);
  const char* names[] = {"RootNode", "mesh", "bone", "tip"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(scene_->GetNode(i)->GetName(), names[i]);
  Node* tip = scene_->GetNode(3);
  // tip hangs under bone, and the root holds just mesh and bone.
  EXPECT_EQ(tip->GetParent(), scene_->GetNode(2));
  EXPECT_EQ(scene_->GetNode(2)->GetParent(), scene_->GetRootNode());
  EXPECT_EQ(scene_->GetRootNode()->GetChildCount(), 2);
}

TEST_P(Scene74, mesh_polygons_corners_and_control_points) {
  ASSERT_EQ(scene_->GetSrcObjectCount<Mesh>(), 1);
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  EXPECT_STREQ(mesh->GetNode(0)->GetName(), "mesh");
  EXPECT_EQ(mesh->GetControlPointsCount(), 5);
  EXPECT_EQ(mesh->GetControlPointAt(4)[1], 3.0);
  // Polygon 0 has four corners and polygon 1 has three. Asking for a corner past the end (1, 3) or
  // for a polygon past the end (2, 0) gives -1 instead of failing.
  ASSERT_EQ(mesh->GetPolygonCount(), 2);
  EXPECT_EQ(mesh->GetPolygonSize(0), 4);
  EXPECT_EQ(mesh->GetPolygonSize(1), 3);
  EXPECT_EQ(mesh->GetPolygonVertex(0, 3), 3);
  EXPECT_EQ(mesh->GetPolygonVertex(1, 2), 4);
  EXPECT_EQ(mesh->GetPolygonVertex(1, 3), -1);
  EXPECT_EQ(mesh->GetPolygonVertex(2, 0), -1);
  // A control point index out of range reads as all zeros.
  EXPECT_EQ(mesh->GetControlPointAt(99)[0], 0.0);
}

TEST_P(Scene74, uv_elements_follow_layer_order_with_their_modes_and_arrays) {
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetElementUVCount(), 2);
  LayerElementUV* first = mesh->GetElementUV(0);
  EXPECT_STREQ(first->GetName(), "map1");
  EXPECT_EQ(first->GetMappingMode(), MappingMode::kByPolygonVertex);
  EXPECT_EQ(first->GetReferenceMode(), ReferenceMode::kIndexToDirect);
  EXPECT_EQ(first->GetDirectArray().GetCount(), 5);
  // The index array has one entry per polygon corner: 4 + 3 = 7.
  EXPECT_EQ(first->GetIndexArray().GetCount(), 7);
  EXPECT_EQ(first->GetDirectArray().GetAt(first->GetIndexArray().GetAt(6))[1], 1.5);
  // An index past the direct array's end reads as zeros.
  EXPECT_EQ(first->GetDirectArray().GetAt(17)[0], 0.0);
  LayerElementUV* second = mesh->GetElementUV(1);
  EXPECT_STREQ(second->GetName(), "second");
  EXPECT_EQ(second->GetMappingMode(), MappingMode::kByControlPoint);
  EXPECT_EQ(second->GetReferenceMode(), ReferenceMode::kDirect);
  LayerElementMaterial* materials = mesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->GetMappingMode(), MappingMode::kByPolygon);
  // The material element maps by polygon: polygon 0 picks material 1 and polygon 1 picks material
  // 0.
  EXPECT_EQ(materials->GetIndexArray().GetAt(0), 1);
  EXPECT_EQ(materials->GetIndexArray().GetAt(1), 0);
}

TEST_P(Scene74, node_materials_come_in_connection_order) {
  Node* node = FindNode(scene_, "mesh");
  ASSERT_EQ(node->GetMaterialCount(), 3);
  EXPECT_STREQ(node->GetMaterial(0)->GetName(), "red");
  EXPECT_STREQ(node->GetMaterial(1)->GetName(), "matte");
  EXPECT_STREQ(node->GetMaterial(2)->GetName(), "shader");
  // An index past the last material gives nullptr; the scene holds the same three materials.
  EXPECT_EQ(node->GetMaterial(3), nullptr);
  EXPECT_EQ(scene_->GetMaterialCount(), 3);
}

// Lookup order: a value written on the object wins, then the Material template's value, then the
// class default.
TEST_P(Scene74, properties_come_from_the_object_then_its_template_then_its_class) {
  SurfaceMaterial* red = Material("red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetClassKind(), ClassKind::kSurfacePhong);
  Double3 diffuse = red->FindProperty("DiffuseColor").Get<Double3>();
  EXPECT_EQ(diffuse[0], 0.5);
  EXPECT_EQ(diffuse[1], 0.4);
  EXPECT_EQ(red->FindProperty("DiffuseFactor").Get<double>(), 0.8);
  EXPECT_EQ(red->FindProperty("TransparencyFactor").Get<double>(), 0.25);
  EXPECT_EQ(red->FindProperty("SpecularColor").Get<Double3>()[2], 0.3);  // template
  EXPECT_EQ(red->FindProperty("SpecularFactor").Get<double>(), 1.0);    // class default
  // Names are matched case-sensitively.
  EXPECT_FALSE(red->FindProperty("diffusecolor").IsValid());            // exact names only
  SurfaceMaterial* matte = Material("matte");
  EXPECT_EQ(matte->GetClassKind(), ClassKind::kSurfaceLambert);
  // A Lambert has no specular properties, even beside a Phong template.
  EXPECT_FALSE(matte->FindProperty("SpecularColor").IsValid());
  EXPECT_FALSE(matte->FindProperty("ShininessExponent").IsValid());
  EXPECT_EQ(matte->FindProperty("DiffuseColor").Get<Double3>()[0], 0.8);
  EXPECT_EQ(matte->FindProperty("EmissiveColor").Get<Double3>()[0], 0.2);
  EXPECT_EQ(matte->FindProperty("AmbientFactor").Get<double>(), 1.0);
  // The shader material's class has no colours at all.
  EXPECT_FALSE(Material("shader")->FindProperty("DiffuseColor").IsValid());
}

TEST_P(Scene74, textures_on_a_property_and_inside_layered_textures_in_connection_order) {
  Property red = Material("red")->FindProperty("DiffuseColor");
  ASSERT_EQ(red.GetSrcObjectCount<FileTexture>(), 2);
  FileTexture* a = red.GetSrcObject<FileTexture>(0);
  EXPECT_STREQ(a->GetFileName(), "C:/maps/a.png");
  // The relative name is kept as written, backslash included.
  EXPECT_STREQ(a->GetRelativeFileName(), "maps\\a.png");
  EXPECT_EQ(a->FindProperty("UVSet").Get<std::string>(), "map1");
  EXPECT_STREQ(red.GetSrcObject<FileTexture>(1)->GetFileName(), "C:/maps/b.png");
  // The second texture sets no UVSet and reads the value "default".
  EXPECT_EQ(red.GetSrcObject<FileTexture>(1)->FindProperty("UVSet").Get<std::string>(), "default");
  EXPECT_EQ(red.GetSrcObjectCount<LayeredTexture>(), 0);
  Property matte = Material("matte")->FindProperty("DiffuseColor");
  EXPECT_EQ(matte.GetSrcObjectCount<FileTexture>(), 0);
  ASSERT_EQ(matte.GetSrcObjectCount<LayeredTexture>(), 1);
  LayeredTexture* layered = matte.GetSrcObject<LayeredTexture>(0);
  ASSERT_EQ(layered->GetSrcObjectCount<FileTexture>(), 2);
  EXPECT_STREQ(layered->GetSrcObject<FileTexture>(0)->GetFileName(), "base.png");
  EXPECT_STREQ(layered->GetSrcObject<FileTexture>(1)->GetFileName(), "detail.png");
}

TEST_P(Scene74, cgfx_materials_expose_their_root_binding_table) {
  SurfaceMaterial* shader = Material("shader");
  EXPECT_EQ(GetImplementation(Material("red"), "ImplementationCGFX"), nullptr);
  EXPECT_EQ(GetImplementation(shader, "ImplementationHLSL"), nullptr);
  // Implementations are looked up by their language name; a material without the CGFX one, or a
  // language it lacks, gives nullptr.
  const Implementation* impl = GetImplementation(shader, "ImplementationCGFX");
  ASSERT_NE(impl, nullptr);
  const BindingTable* root = impl->GetRootTable();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName(), "root");  // by RootBindingName, not by order
  ASSERT_EQ(root->GetEntryCount(), 2u);
  EXPECT_STREQ(root->GetEntry(1).GetSource(), "Maya|DiffuseTexture");
  EXPECT_STREQ(root->GetEntry(1).GetDestination(), "diffuseMap");
  // The binding source is a "|"-separated path, which FindPropertyHierarchical resolves to the
  // material's property holding the textures.
  Property p = shader->FindPropertyHierarchical(root->GetEntry(1).GetSource());
  ASSERT_TRUE(p.IsValid());
  ASSERT_EQ(p.GetSrcObjectCount<FileTexture>(), 2);
  EXPECT_STREQ(p.GetSrcObject<FileTexture>(1)->GetFileName(), "C:/maps/b.png");
  EXPECT_FALSE(shader->FindPropertyHierarchical("Maya|Other").IsValid());
}

TEST_P(Scene74, skin_clusters_give_links_indices_weights_and_bind_matrices) {
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetDeformerCount(DeformerType::kSkin), 1);
  Skin* skin = static_cast<Skin*>(mesh->GetDeformer(0, DeformerType::kSkin));
  ASSERT_EQ(skin->GetClusterCount(), 1);
  Cluster* cluster = skin->GetCluster(0);
  EXPECT_STREQ(cluster->GetLink()->GetName(), "bone");
  ASSERT_EQ(cluster->GetControlPointIndicesCount(), 3);
  EXPECT_EQ(cluster->GetControlPointIndices()[2], 4);
  EXPECT_EQ(cluster->GetControlPointWeights()[2], 0.25);
  AMatrix link;
  // GetTransformLinkMatrix fills its output argument; row 3 holds the translation, so (3, 1) is
  // the link's y.
  cluster->GetTransformLinkMatrix(link);
  EXPECT_EQ(link.Get(3, 1), 5.0);
  AMatrix inverse = link.Inverse();
  EXPECT_EQ(inverse.Get(0, 0), 0.5);
  EXPECT_EQ(inverse.Get(3, 1), -2.5);
}

// The importer reports one take per animation stack; take 0 is the first stack, and index 1 is
// past the end, so it gives nullptr.
TEST_P(Scene74, take_zero_is_the_first_stack_with_its_span) {
  ASSERT_EQ(loaded_->importer->GetAnimStackCount(), 1);
  TakeInfo* take = loaded_->importer->GetTakeInfo(0);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->name, "walk");
  EXPECT_EQ(take->local_time_span.GetStart().Get(), 0);
  // 46186158000 is one second in FBX time units.
  EXPECT_EQ(take->local_time_span.GetStop().Get(), 46186158000);
  EXPECT_EQ(take->import_offset.Get(), 0);
  EXPECT_EQ(loaded_->importer->GetTakeInfo(1), nullptr);
}

TEST_P(Scene74, rest_and_animated_global_transforms) {
  // The mesh node stands at its translation; its geometric offset is not
  // part of the node's matrix.
  AMatrix mesh = FindNode(scene_, "mesh")->EvaluateGlobalTransform();
  EXPECT_EQ(mesh.Get(3, 0), 1.0);
  EXPECT_EQ(mesh.Get(3, 2), 3.0);
  // tip: (0, 4, 0) turned 90 degrees about Z by its parent.
  AMatrix rest = FindNode(scene_, "tip")->EvaluateGlobalTransform(Time::Infinite());
  EXPECT_NEAR(rest.Get(3, 0), -4.0, 1e-12);
  EXPECT_NEAR(rest.Get(3, 1), 0.0, 1e-12);
  // At 0.5 s the bone has moved to x = 5 (linear 0 to 10 over 1 s) and to
  // the curve node's y of 7.
  AMatrix moved = FindNode(scene_, "tip")->EvaluateGlobalTransform(Time(46186158000 / 2));
  // The bone at (5, 7), plus tip's offset of (0, 4, 0) turned to (-4, 0, 0), gives x = 1 and y =
  // 7.
  EXPECT_NEAR(moved.Get(3, 0), 1.0, 1e-12);
  EXPECT_NEAR(moved.Get(3, 1), 7.0, 1e-12);
  // Three seconds is past the last key, so x holds the last key's value of 10.
  AMatrix late = FindNode(scene_, "bone")->EvaluateGlobalTransform(Time(3 * 46186158000));
  EXPECT_NEAR(late.Get(3, 0), 10.0, 1e-12);
}

// Parameter 0 loads the FBX 6.1 text as written; parameter 1 loads a 6100 binary re-encoded from
// the parsed tree.
class Scene61 : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Document d = ParseDocument(Bytes(kSyntheticScene61));
    // Checks the parse before its tree is used to write the binary.
    ASSERT_FALSE(d.error) << d.error.message;
    ASSERT_EQ(d.version, 6100u);
    std::vector<uint8_t> bytes = GetParam() == 0 ? Bytes(kSyntheticScene61) : WriteBinary(d.root, {6100, false});
    loaded_ = LoadBytes(bytes);
    ASSERT_TRUE(loaded_->imported);
    scene_ = loaded_->scene;
  }
  std::unique_ptr<Loaded> loaded_;
  Scene* scene_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Forms, Scene61, ::testing::Range(0, 2));

TEST_P(Scene61, legacy_objects_are_found_by_name_with_class_defaults) {
  // The root, box and joint; FBX 6 objects are tied together by "Class::Name" rather than by ids.
  ASSERT_EQ(scene_->GetNodeCount(), 3);
  ASSERT_EQ(scene_->GetSrcObjectCount<Mesh>(), 1);
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  EXPECT_STREQ(mesh->GetNode()->GetName(), "box");
  EXPECT_EQ(mesh->GetControlPointsCount(), 5);
  EXPECT_EQ(mesh->GetPolygonCount(), 2);
  EXPECT_EQ(mesh->GetControlPointAt(4)[2], 1.0);
  SurfaceMaterial* plain = scene_->GetMaterial(0);
  EXPECT_STREQ(plain->GetName(), "plain");
  // plain has no specular properties, while shiny's are read from the file; unset ones come from
  // class defaults.
  EXPECT_FALSE(plain->FindProperty("SpecularColor").IsValid());
  EXPECT_EQ(plain->FindProperty("DiffuseFactor").Get<double>(), 1.0);
  EXPECT_EQ(plain->FindProperty("DiffuseColor").Get<Double3>()[0], 1.0);
  SurfaceMaterial* shiny = scene_->GetMaterial(1);
  EXPECT_EQ(shiny->FindProperty("SpecularColor").Get<Double3>()[0], 0.2);
  EXPECT_EQ(shiny->FindProperty("ShininessExponent").Get<double>(), 50.0);
}

TEST_P(Scene61, textures_picked_per_polygon_become_diffuse_textures) {
  // FBX 6 texture picks per polygon become textures on the DiffuseColor of the material each
  // polygon uses: plain ends up with second.png and shiny with first.png.
  Property plain = scene_->GetMaterial(0)->FindProperty("DiffuseColor");
  Property shiny = scene_->GetMaterial(1)->FindProperty("DiffuseColor");
  ASSERT_EQ(plain.GetSrcObjectCount<FileTexture>(), 1);
  EXPECT_STREQ(plain.GetSrcObject<FileTexture>(0)->GetFileName(), "second.png");
  ASSERT_EQ(shiny.GetSrcObjectCount<FileTexture>(), 1);
  EXPECT_STREQ(shiny.GetSrcObject<FileTexture>(0)->GetFileName(), "first.png");
}

TEST_P(Scene61, skins_on_the_model_belong_to_its_mesh) {
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetDeformerCount(DeformerType::kSkin), 1);
  // An FBX 6 skin written on the model is moved onto that model's mesh.
  Cluster* cluster = static_cast<Skin*>(mesh->GetDeformer(0, DeformerType::kSkin))->GetCluster(0);
  ASSERT_NE(cluster, nullptr);
  EXPECT_STREQ(cluster->GetLink()->GetName(), "joint");
  EXPECT_EQ(cluster->GetControlPointIndicesCount(), 2);
}

TEST_P(Scene61, takes_animate_with_linear_constant_next_and_channel_defaults) {
  TakeInfo* take = loaded_->importer->GetTakeInfo(0);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->name, "Take 001");
  // 92372316000 is two seconds.
  EXPECT_EQ(take->local_time_span.GetStop().Get(), 92372316000);
  Node* joint = FindNode(scene_, "joint");
  const int64_t second = Time::kUnitsPerSecond;
  struct Sample {
    int64_t time;
    double x, z;
  } samples[] = {{0, 1, -2}, {second / 2, 2, -2}, {second, 3, -2}, {3 * second / 2, 5, -2}, {4 * second, 5, -2}};
  for (const Sample& s : samples) {
    AMatrix m = joint->EvaluateGlobalTransform(Time(s.time));
    EXPECT_NEAR(m.Get(3, 0), s.x, 1e-12) << s.time;
    EXPECT_NEAR(m.Get(3, 2), s.z, 1e-12) << s.time;
  }
  // Evaluation without a time gives the rest pose, where x is 1 and z is 0.
  EXPECT_EQ(joint->EvaluateGlobalTransform().Get(3, 0), 1.0);
  EXPECT_EQ(joint->EvaluateGlobalTransform().Get(3, 2), 0.0);
}

TEST(Synthetic, a_cycle_of_parents_is_cut_and_evaluation_ends) {
  // Models 1 → 2 → 3 → 1 form a cycle, and model 1 is also linked to itself.
  auto l = LoadText(
      "; FBX 7.4.0 project file\nObjects: {\n"
      "Model: 1, \"Model::a\", \"Null\" {}\nModel: 2, \"Model::b\", \"Null\" {}\n"
      "Model: 3, \"Model::c\", \"Null\" {}\n}\n"
      "Connections: {\nC: \"OO\",1,2\nC: \"OO\",2,3\nC: \"OO\",3,1\nC: \"OO\",1,1\n}\n");
  ASSERT_TRUE(l->imported);
  for (int i = 1; i < l->scene->GetNodeCount(); ++i) {
    int depth = 0;
    // With three models and a root, a parent walk longer than four steps could only mean the cycle
    // survived.
    for (Node* n = l->scene->GetNode(i); n; n = n->GetParent()) ASSERT_LT(++depth, 5);
    // A finite result with 1 at (3, 3) shows that evaluation returned.
    EXPECT_EQ(l->scene->GetNode(i)->EvaluateGlobalTransform().Get(3, 3), 1.0);
  }
}

// A mesh node "body" (at rest at (3, 0, 0)) skinned to a bone (at rest at
// (0, 4, 0)) by one cluster with the given matrix lines, and any further
// objects; in FBX 7.4 form with ids, or in FBX 6.1 form with names.
std::string SkinnedBody(bool legacy, const std::string& cluster_lines, const std::string& more) {
  // The FBX 6.1 form links objects by their "Class::Name" strings in Connect lines.
  if (legacy) {
    return "; FBX 6.1.0 project file\nObjects: {\n"
           "Model: \"Model::body\", \"Mesh\" {\nProperties60: {\n"
           "Property: \"Lcl Translation\", \"Lcl Translation\", \"A\",3,0,0\n}\n"
           "Vertices: 0,0,0,1,0,0,0,1,0\nPolygonVertexIndex: 0,1,-3\n}\n"
           "Model: \"Model::bone\", \"Limb\" {\nProperties60: {\n"
           "Property: \"Lcl Translation\", \"Lcl Translation\", \"A\",0,4,0\n}\n}\n"
           "Deformer: \"Deformer::Skin body\", \"Skin\" {\n}\n"
           "Deformer: \"SubDeformer::Cluster bone\", \"Cluster\" {\nIndexes: 0\nWeights: 1\n" + cluster_lines + "}\n" +
           more + "}\nConnections: {\n"
           "Connect: \"OO\", \"Model::body\", \"Model::Scene\"\nConnect: \"OO\", \"Model::bone\", \"Model::Scene\"\n"
           "Connect: \"OO\", \"Deformer::Skin body\", \"Model::body\"\n"
           "Connect: \"OO\", \"SubDeformer::Cluster bone\", \"Deformer::Skin body\"\n"
           "Connect: \"OO\", \"Model::bone\", \"SubDeformer::Cluster bone\"\n}\n";
  }
  // The FBX 7.4 form uses ids 1 (body), 2 (geometry), 3 (bone), 4 (skin), 5 (cluster) and 6 (pose,
  // from PoseOf). The skin links to the geometry, not to the model.
  return "; FBX 7.4.0 project file\nObjects: {\n"
         "Model: 1, \"Model::body\", \"Mesh\" {\nProperties70: {\n"
         "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",3,0,0\n}\n}\n"
         "Geometry: 2, \"Geometry::\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\n"
         "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n"
         "Model: 3, \"Model::bone\", \"LimbNode\" {\nProperties70: {\n"
         "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",0,4,0\n}\n}\n"
         "Deformer: 4, \"Deformer::skin\", \"Skin\" {\n}\n"
         "Deformer: 5, \"SubDeformer::bone\", \"Cluster\" {\nIndexes: *1 {\na: 0\n}\nWeights: *1 {\na: 1\n}\n" +
         cluster_lines + "}\n" + more +
         "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",2,1\nC: \"OO\",3,0\nC: \"OO\",4,2\nC: \"OO\",5,4\nC: \"OO\",3,5\n}\n";
}

std::string MatrixLine(bool legacy, const char* name, const char* values) {
  // FBX 6.1 writes a matrix as a plain list; FBX 7.4 writes a 16-element array block.
  return legacy ? std::string(name) + ": " + values + "\n" : std::string(name) + ": *16 {\na: " + values + "\n}\n";
}

std::string PoseOf(bool legacy, const char* type, const char* body, const char* bone) {
  // Each pose entry names its node in the form's own way: by id in 7.4, by quoted name in 6.1.
  auto entry = [&](const char* node_7, const char* node_6, const char* values) {
    return "PoseNode: {\nNode: " + std::string(legacy ? node_6 : node_7) + "\n" + MatrixLine(legacy, "Matrix", values) +
           "}\n";
  };
  // `type` is written both as the pose record's class and as its Type field.
  return std::string(legacy ? "Pose: \"Pose::p\", \"" : "Pose: 6, \"Pose::p\", \"") + type + "\" {\nType: \"" + type +
         "\"\nNbPoseNodes: 2\n" + entry("1", "\"Model::body\"", body) + entry("3", "\"Model::bone\"", bone) + "}\n";
}

TEST(Synthetic, cluster_bind_matrices_come_from_the_cluster_else_the_bind_pose_else_the_rest_pose) {
  // Matrices are listed row by row with the translation in the last row: the body pose is at x = 5
  // and the bone pose at y = 6.
  const char* pose_body = "1,0,0,0,0,1,0,0,0,0,1,0,5,0,0,1";
  const char* pose_bone = "1,0,0,0,0,1,0,0,0,0,1,0,0,6,0,1";
  struct Case {
    const char* what;
    bool with_matrices;
    const char* pose_type;  // null for no pose
    double mesh_x, bone_y;  // expected translations of the two matrices
  } cases[] = {
      // The file's "Transform" (1, -2, 0) is relative to the link (0, 2, 0).
      {"the cluster's own matrices, the mesh's in scene space", true, "BindPose", 1, 2},
      {"a bind pose stands in for missing matrices", false, "BindPose", 5, 6},
      {"without a bind pose the nodes at rest", false, nullptr, 3, 4},
      {"another kind of pose does not count", false, "RestPose", 3, 4},
  };
  // Every case runs in both file forms, with the same expected matrices.
  for (bool legacy : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (legacy ? " (6.1)" : " (7.4)"));
      // Both matrices together, or neither: the Transform (1, -2, 0) plus the link (0, 2, 0) gives
      // the expected mesh bind at (1, 0, 0).
      const std::string lines = c.with_matrices ? MatrixLine(legacy, "Transform", "1,0,0,0,0,1,0,0,0,0,1,0,1,-2,0,1") +
                                                      MatrixLine(legacy, "TransformLink", "1,0,0,0,0,1,0,0,0,0,1,0,0,2,0,1")
                                                : std::string();
      // An empty `more` leaves the file without any pose.
      auto l = LoadText(SkinnedBody(legacy, lines, c.pose_type ? PoseOf(legacy, c.pose_type, pose_body, pose_bone) : ""));
      ASSERT_TRUE(l->imported);
      Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
      ASSERT_NE(mesh, nullptr);
      ASSERT_EQ(mesh->GetDeformerCount(DeformerType::kSkin), 1);
      Cluster* cluster = static_cast<Skin*>(mesh->GetDeformer(0, DeformerType::kSkin))->GetCluster(0);
      ASSERT_NE(cluster, nullptr);
      AMatrix mesh_bind, link;
      cluster->GetTransformMatrix(mesh_bind);
      cluster->GetTransformLinkMatrix(link);
      EXPECT_EQ(mesh_bind, AMatrix::Translation(c.mesh_x, 0, 0));
      EXPECT_EQ(link, AMatrix::Translation(0, c.bone_y, 0));
      if (c.pose_type) {
        ASSERT_EQ(l->scene->GetPoseCount(), 1);
        const Pose& pose = *l->scene->GetPose(0);
        // Only the "BindPose" type counts as a bind pose; a "RestPose" is still loaded and
        // counted.
        EXPECT_EQ(pose.IsBindPose(), std::string(c.pose_type) == "BindPose");
        ASSERT_EQ(pose.GetCount(), 2);
        EXPECT_STREQ(pose.GetNode(1)->GetName(), "bone");
        // Find returns the entry index of a node, here the bone's 1.
        EXPECT_EQ(pose.Find(pose.GetNode(1)), 1);
      }
    }
  }
}

TEST(Synthetic, fbx_77_files_may_count_time_in_141120000ths_of_a_second) {
  // With TCDefinition 0, the file's times count 141120000 units per second. The LocalStop of
  // 282240000 is two seconds, so it is read as 2 * kUnitsPerSecond.
  auto l = LoadText(
      "; FBX 7.7.0 project file\nFBXHeaderExtension: {\nFBXHeaderVersion: 1004\nFBXVersion: 7700\n"
      "OtherFlags: {\nTCDefinition: 0\n}\n}\nObjects: {\n"
      "AnimationStack: 1, \"AnimStack::s\", \"\" {\nProperties70: {\n"
      "P: \"LocalStop\", \"KTime\", \"Time\", \"\",282240000\n}\n}\n}\n");
  ASSERT_TRUE(l->initialized);
  ASSERT_NE(l->importer->GetTakeInfo(0), nullptr);
  EXPECT_EQ(l->importer->GetTakeInfo(0)->local_time_span.GetStop().Get(), 2 * Time::kUnitsPerSecond);
}

TEST(Synthetic, elements_without_layer_blocks_belong_to_the_layer_of_their_number) {
  // The UV elements are written as numbers 1 then 0, with no Layer blocks. The index list 0,1,2
  // has no negative end marker.
  auto l = LoadText(
      "; FBX 7.4.0 project file\nObjects: {\nGeometry: 5, \"Geometry::g\", \"Mesh\" {\n"
      "Vertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\na: 0,1,2\n}\n"
      "LayerElementUV: 1 {\nName: \"b\"\nMappingInformationType: \"ByPolygon\"\n}\n"
      "LayerElementUV: 0 {\nName: \"a\"\nMappingInformationType: \"AllSame\"\n}\n"
      "LayerElementMaterial: 0 {\nMappingInformationType: \"AllSame\"\nMaterials: *1 {\na: 0\n}\n}\n}\n}\n");
  Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
  ASSERT_NE(mesh, nullptr);
  // An unclosed last polygon is closed.
  EXPECT_EQ(mesh->GetPolygonCount(), 1);
  EXPECT_EQ(mesh->GetPolygonVertex(0, 2), 2);
  ASSERT_EQ(mesh->GetElementUVCount(), 2);
  // The elements are ordered by their number, not by file order.
  EXPECT_STREQ(mesh->GetElementUV(0)->GetName(), "a");
  EXPECT_STREQ(mesh->GetElementUV(1)->GetName(), "b");
  EXPECT_EQ(mesh->GetLayer(0)->GetMaterials()->GetMappingMode(), MappingMode::kAllSame);
}

TEST(Synthetic, a_property_listed_twice_in_one_block_takes_its_last_value) {
  struct Case {
    const char* what;
    std::string text;
    // Cases without a value here expect -1, the last translation in each of those texts.
    double x = -1.0;  // the translation listed last
  };
  // Forty filler properties on each side of the first translation make the block long enough to be
  // indexed, per the case's name.
  const std::string long_block = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "P: \"Filler" + std::to_string(i) + "\", \"double\", \"Number\", \"\",0\n";
    return text;
  }();
  // The "template" case puts both values in the Model template and none on the object, so the
  // duplicate rule must hold there too.
  const Case cases[] = {
      {"7.x block",
       "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::n\", \"Null\" {\nProperties70: {\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,0,0\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",-1,0,0\n}\n}\n}\n"},
      {"7.x block long enough to be indexed",
       "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::n\", \"Null\" {\nProperties70: {\n" + long_block +
           "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,0,0\n" + long_block +
           "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",-1,0,0\n}\n}\n}\n"},
      {"listed three times among others",
       "; FBX 7.4.0 project file\nObjects: {\nModel: 1, \"Model::n\", \"Null\" {\nProperties70: {\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,0,0\n"
       "P: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\",2,2,2\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",5,0,0\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",-0.5,0,0\n}\n}\n}\n",
       -0.5},
      {"6.x block",
       "; FBX 6.1.0 project file\nObjects: {\nModel: \"Model::n\", \"Null\" {\nProperties60: {\n"
       "Property: \"Lcl Translation\", \"Lcl Translation\", \"A\",1,0,0\n"
       "Property: \"Lcl Translation\", \"Lcl Translation\", \"A\",-1,0,0\n}\n}\n}\n"},
      {"template",
       "; FBX 7.4.0 project file\nDefinitions: {\nObjectType: \"Model\" {\nPropertyTemplate: \"FbxNode\" {\n"
       "Properties70: {\nP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,0,0\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",-1,0,0\n}\n}\n}\n}\n"
       "Objects: {\nModel: 1, \"Model::n\", \"Null\" {\n}\n}\n"},
  };
  for (const Case& c : cases) {
    auto l = LoadText(c.text);
    ASSERT_TRUE(l->imported) << c.what;
    Node* node = FindNode(l->scene, "n");
    ASSERT_NE(node, nullptr) << c.what;
    EXPECT_EQ(node->FindProperty("Lcl Translation").Get<Double3>()[0], c.x) << c.what;
    EXPECT_EQ(node->EvaluateGlobalTransform().Get(3, 0), c.x) << c.what;
    // Only the third case writes a scaling (2); the others fall back to the default of 1.
    EXPECT_EQ(node->FindProperty("Lcl Scaling").Get<Double3>()[0], c.x == -0.5 ? 2.0 : 1.0) << c.what;
  }
}

TEST(Time, units_and_frames) {
  // One frame at 60 fps is 46186158000 / 60 = 769769300 units.
  EXPECT_EQ(Time::GetOneFrameValue(Time::Mode::kFrames60), 769769300);
  EXPECT_EQ(Time::kUnitsPerSecond, 46186158000);
  // 23093079000 is half of kUnitsPerSecond.
  EXPECT_DOUBLE_EQ(Time(23093079000).GetSecondDouble(), 0.5);
  EXPECT_TRUE(Time::Infinite().IsInfinite());
}

TEST(Matrix, inverse_in_double_precision_and_row_vector_products) {
  // The first three rows turn the matrix 90 degrees about Z and scale Z by 4; the last row is the
  // translation (1, 2, 3).
  double values[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
  AMatrix m(values);
  AMatrix product = m * m.Inverse();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.Get(i, j), i == j ? 1.0 : 0.0, 1e-15);
  // Row vectors: translation after scaling moves by the unscaled amount.
  AMatrix st = AMatrix::Scaling(2, 2, 2) * AMatrix::Translation(1, 0, 0);
  EXPECT_EQ(st.MultT(Vector4(1, 0, 0))[0], 3.0);
  double singular[16] = {};
  // A singular matrix's inverse reads as zeros rather than infinities.
  EXPECT_EQ(AMatrix(singular).Inverse().Get(0, 0), 0.0);
}

TEST(Manager, destroying_the_manager_frees_importers_settings_and_scenes) {
  // The manager owns every object created through it.
  Manager* manager = Manager::Create();
  manager->SetIOSettings(IOSettings::Create(manager, "IOSRoot"));
  // Three importers and three scenes, plus the IOSettings, make 7 objects.
  for (int i = 0; i < 3; ++i) {
    Importer* importer = Importer::Create(manager, "");
    std::vector<uint8_t> bytes = Bytes(kSyntheticScene74);
    ASSERT_TRUE(importer->InitializeFromMemory(bytes.data(), bytes.size(), manager->GetIOSettings()));
    importer->Import(Scene::Create(manager, "animationScene"));
  }
  // An importer destroyed right away leaves the count at 7.
  Importer::Create(manager, "")->Destroy();
  EXPECT_EQ(manager->GetObjectCount(), 7u);
  manager->Destroy();  // LeakSanitizer checks the rest
}

}  // namespace
}  // namespace fbx::testing
