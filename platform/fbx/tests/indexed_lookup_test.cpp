// Lookups among what a file can make long (properties, templates, takes,
// layer elements, binding tables, ids) find what a walk from the start
// finds; the texture links of FBX 6 elements that pick one texture for all
// polygons stop at their budget.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/tests/lookup_files.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// Time units in one second, so a take's expected stop below is its length in whole seconds times
// this.
constexpr int64_t kSecond = Time::kUnitsPerSecond;

// Forty names p0 to p39 plus a second "p5" at index 40: Find must give the first "p5", as a scan
// from the start would, and must still see "late", which is appended after Index() has run.
TEST(IndexedLookup, a_long_property_table_finds_the_first_entry_of_a_name_and_one_added_later) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("p" + std::to_string(i));
  names.push_back("p5");
  PropertyTable table;
  for (const std::string& name : names) table.emplace_back().name = name;
  table.Index();
  EXPECT_EQ(table.Find("p5"), &table[5]);
  EXPECT_EQ(table.Find("p39"), &table[39]);
  EXPECT_EQ(table.Find("q"), nullptr);
  const std::string late = "late";
  // emplace_back may move the entries, which is why each later check takes its address from the
  // table anew instead of holding an earlier one.
  table.emplace_back().name = late;
  EXPECT_EQ(table.Find("late"), &table.back());
  EXPECT_EQ(table.Find("p0"), &table[0]);
}

// The first fill only learns the bucket count the map reaches at 2,000 entries; after clear, the
// ids 1000, 1000 + spacing, 1000 + 2 * spacing and so on all leave the same remainder when divided
// by that count.
TEST(IndexedLookup, ids_a_multiple_of_the_table_size_apart_spread_over_its_slots) {
  std::unordered_map<int64_t, int, KeyedIdHash> ids;
  for (int i = 0; i < 2000; ++i) ids[i] = i;
  const int64_t spacing = static_cast<int64_t>(ids.bucket_count());
  ids.clear();
  for (int i = 0; i < 2000; ++i) ids[1000 + i * spacing] = i;
  // Had the refill grown the table to another count, the ids would no longer lie a multiple of its
  // size apart and the bound below would prove nothing.
  ASSERT_EQ(ids.bucket_count(), static_cast<size_t>(spacing));
  size_t longest = 0;
  for (size_t b = 0; b < ids.bucket_count(); ++b) longest = std::max(longest, ids.bucket_size(b));
  // A hash that added the last word as it was put all 2,000 in one.
  EXPECT_LE(longest, 12u);
}

constexpr char kTemplates74[] = R"(; FBX 7.4.0 project file
Definitions: {
ObjectType: "Model" {
PropertyTemplate: "FbxCamera" {
Properties70: {
P: "Lcl Translation", "Lcl Translation", "", "A",7,8,9
}
}
PropertyTemplate: "FbxNode" {
Properties70: {
P: "Lcl Translation", "Lcl Translation", "", "A",1,2,3
}
}
PropertyTemplate: "FbxNode" {
Properties70: {
P: "Lcl Translation", "Lcl Translation", "", "A",4,5,6
}
}
}
ObjectType: "Geometry" {
PropertyTemplate: "FbxNurbs" {
Properties70: {
P: "Color", "ColorRGB", "Color", "",0.5,0.5,0.5
}
}
}
}
Objects: {
Model: 1, "Model::a", "Null" {}
Geometry: 2, "Geometry::g", "Mesh" {
Vertices: *9 {
a: 0,0,0,1,0,0,0,1,0
}
PolygonVertexIndex: *3 {
a: 0,1,-3
}
}
}
Connections: {
C: "OO",1,0
C: "OO",2,1
}
)";

TEST(IndexedLookup, an_object_takes_the_last_template_of_its_class_else_the_first_of_its_type) {
  auto l = LoadText(kTemplates74);
  ASSERT_TRUE(l->imported);
  // 4, not 1 or 7: the Null model is of class FbxNode, so the later of its two templates wins over
  // the earlier one and over the camera template that comes first in the type.
  EXPECT_EQ(l->scene->GetNode(1)->FindProperty("Lcl Translation").Get<Double3>()[0], 4.0);
  // No template names the mesh's own class, so it falls back to the first template of Geometry and
  // reads its Color of 0.5.
  EXPECT_EQ(l->scene->GetSrcObject<Mesh>(0)->FindProperty("Color").Get<Double3>()[0], 0.5);
}

constexpr char kTakes74[] = R"(; FBX 7.4.0 project file
Objects: {
AnimationStack: 1, "AnimStack::run", "" {}
AnimationStack: 2, "AnimStack::walk", "" {}
AnimationStack: 3, "AnimStack::run", "" {}
}
Takes: {
Take: "run" {
LocalTime: 0,46186158000
ReferenceTime: 0,138558474000
}
Take: "run" {
LocalTime: 0,92372316000
}
Take: "walk" {
LocalTime: 0,230930790000
}
}
)";

TEST(IndexedLookup, each_stack_takes_the_spans_of_the_first_take_of_its_name) {
  auto l = LoadText(kTakes74);
  ASSERT_TRUE(l->imported);
  ASSERT_EQ(l->importer->GetAnimStackCount(), 3);
  // Stacks 0 and 2 are both "run" and read the first "run" take, 1 s local and 3 s reference,
  // never the second one's 2 s; stack 1, "walk", has no ReferenceTime, so its reference stop stays
  // 0.
  const int64_t local[3] = {1, 5, 1}, reference[3] = {3, 0, 3};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l->importer->GetTakeInfo(i)->local_time_span.GetStop().Get(), local[i] * kSecond);
    EXPECT_EQ(l->importer->GetTakeInfo(i)->reference_time_span.GetStop().Get(), reference[i] * kSecond);
  }
}

TEST(IndexedLookup, a_curve_node_gives_every_node_it_animates_the_same_axes_whatever_its_sources) {
  // Forty unasked properties stand before Lcl Translation and d|X in their templates, so the
  // lookup for each of the three nodes has to pass them.
  auto l = LoadText(LongNodeTemplates74(3, 40));
  ASSERT_TRUE(l->imported);
  for (int i = 1; i <= 3; ++i) {
    const Node* node = l->scene->GetNode(i);
    ASSERT_EQ(node->animation_[0].size(), 1u);
    // d|X from the curve-node template, Y and Z from the node's own.
    const std::array<double, 3> expected = {5, 2, 3};
    EXPECT_EQ(node->animation_[0][0].defaults, expected);
  }
  // Here the curve node also has 20 curves linked to itself; each node must still get one
  // animation entry, not one per source.
  auto sources = LoadText(CurveNodeSources74(3, 20));
  ASSERT_TRUE(sources->imported);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(sources->scene->GetNode(i)->animation_[0].size(), 1u);
}

TEST(IndexedLookup, a_layer_names_the_first_element_of_its_number) {
  auto l = LoadText(LayersByNumber74(3));
  ASSERT_TRUE(l->imported);
  const Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetLayerCount(), 3);
  // Layer k names element 2 - k, e.g. layer 0 names element 2, so matching layers to elements by
  // position would pair them wrongly.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh->GetLayer(k)->uvs_, mesh->uv_elements_[2 - k].get());
}

TEST(IndexedLookup, a_binding_table_gives_the_first_entry_of_a_source_read_as_a_c_string) {
  BindingTable table(ClassKind::kBindingTable, nullptr);
  for (const char* source : {"a", "b", "a"}) table.entries_.emplace_back().source_ = source;
  // The length argument keeps the NUL inside, giving c, NUL, d; read as a C string the source is
  // just "c", so "c" finds index 3 and "d" finds nothing, while "a" must give index 0, not 2.
  table.entries_.emplace_back().source_ = std::string("c\0d", 3);
  EXPECT_EQ(table.GetEntryForSource("a"), &table.entries_[0]);
  EXPECT_EQ(table.GetEntryForSource("b"), &table.entries_[1]);
  EXPECT_EQ(table.GetEntryForSource("c"), &table.entries_[3]);
  EXPECT_EQ(table.GetEntryForSource("d"), nullptr);
}

TEST(IndexedLookup, fbx6_elements_that_pick_one_texture_for_all_polygons_link_pairs_up_to_their_budget) {
  // 520 materials and 520 elements would give 270,400 pairs; the budget
  // of 2^18 lets the first 504 elements link theirs, 504 * 520 pairs.
  auto l = LoadText(AllSameTextureElements61(520, 520));
  ASSERT_TRUE(l->imported);
  ASSERT_EQ(l->scene->GetMaterialCount(), 520);
  for (int m : {0, 519}) {
    Property diffuse = l->scene->GetMaterial(m)->FindProperty("DiffuseColor");
    EXPECT_EQ(diffuse.GetSrcObjectCount<FileTexture>(), 504);
    // t503 is the last element within the budget: 504 * 520 = 262,080 fits under 2^18 = 262,144,
    // while a 505th element would bring it to 262,600.
    EXPECT_EQ(std::string(diffuse.GetSrcObject<FileTexture>(503)->GetName()), "t503");
  }
  // Within the budget every element links its texture to every material.
  auto small = LoadText(AllSameTextureElements61(3, 4));
  ASSERT_TRUE(small->imported);
  // 3 materials by 4 elements is 12 pairs, far under the budget, so material 2 gets all four
  // textures.
  EXPECT_EQ(small->scene->GetMaterial(2)->FindProperty("DiffuseColor").GetSrcObjectCount<FileTexture>(), 4);
}

}  // namespace
}  // namespace fbx::testing
