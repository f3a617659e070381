// Lookups through an object's links: a lookup that finds nothing is
// remembered as the count of matches, and forgotten when the list grows.

#include <gtest/gtest.h>

#include "platform/fbx/scene.h"

namespace fbx::testing {
namespace {

TEST(LinkLookup, a_lookup_past_the_last_match_gives_null_and_the_count_until_the_list_grows) {
  Node node(ClassKind::kNode, nullptr);
  Mesh first(ClassKind::kMesh, nullptr), second(ClassKind::kMesh, nullptr);
  Node other(ClassKind::kNode, nullptr);
  for (int k = 0; k < 3; ++k) node.sources_.push_back({&other, ""});
  // Asked again and again, as a loop probing index 0 does.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(node.GetSrcObject<Mesh>(0), nullptr);
  EXPECT_EQ(node.GetSrcObjectCount<Mesh>(), 0);
  EXPECT_EQ(node.GetSrcObject<Node>(2), &other);

  node.sources_.push_back({&first, ""});
  EXPECT_EQ(node.GetSrcObject<Mesh>(0), &first);
  EXPECT_EQ(node.GetSrcObject<Mesh>(1), nullptr);
  EXPECT_EQ(node.GetSrcObject<Mesh>(1), nullptr);
  EXPECT_EQ(node.GetSrcObjectCount<Mesh>(), 1);
  EXPECT_EQ(node.GetSrcObject<Mesh>(0), &first);

  node.sources_.push_back({&second, ""});
  EXPECT_EQ(node.GetSrcObject<Mesh>(1), &second);
  EXPECT_EQ(node.GetSrcObjectCount<Mesh>(), 2);
}

TEST(LinkLookup, a_property_lookup_that_finds_nothing_does_not_answer_for_the_object_itself) {
  Node node(ClassKind::kNode, nullptr);
  Mesh mesh(ClassKind::kMesh, nullptr);
  node.sources_.push_back({&mesh, ""});
  PropertyData named;
  named.name = "P";
  node.properties_.push_back(named);
  const Property property = node.FindProperty("P");
  ASSERT_TRUE(property.IsValid());
  EXPECT_EQ(property.GetSrcObject<Mesh>(0), nullptr);
  EXPECT_EQ(node.GetSrcObject<Mesh>(0), &mesh);
  EXPECT_EQ(property.GetSrcObject<Mesh>(0), nullptr);
  EXPECT_EQ(property.GetSrcObjectCount<Mesh>(), 0);
}

}  // namespace
}  // namespace fbx::testing
