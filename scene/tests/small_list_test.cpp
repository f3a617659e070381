// The face's inline lists and the shared face lists: values kept across the
// move between a face's own storage and the heap, and every element made
// is destroyed once (ASan reports a leak or a double free).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/face_list.h"
#include "scene/small_list.h"

namespace {

// An element that owns heap memory, so that a lost or doubled element
// shows up under the sanitizer.
struct Owned {
  std::string text = "empty";
  FaceList faces;
};

std::vector<std::string> Texts(const SmallList<Owned, 3>& list) {
  std::vector<std::string> texts;
  for (const Owned& o : list) texts.push_back(o.text);
  return texts;
}

}  // namespace

TEST(SmallList, KeepsItsValuesWhileGrowingPastItsOwnStorageAndShrinkingBack) {
  SmallList<Owned, 3> list;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string text = "element number " + std::to_string(i) + " long enough to leave the string";
    list.push_back({text, FaceList{i, i + 1}});
    expected.push_back(text);
    ASSERT_EQ(Texts(list), expected);
  }
  SmallList<Owned, 3> copy = list;
  for (size_t size : {33u, 17u, 16u, 5u, 3u, 2u, 0u, 4u}) {
    list.resize(size);
    expected.resize(size, "empty");
    ASSERT_EQ(Texts(list), expected) << size;
  }
  EXPECT_EQ(copy.size(), 40u);
  EXPECT_EQ(copy[39].faces, (std::vector<int>{39, 40}));
  SmallList<Owned, 3> moved = std::move(copy);
  EXPECT_EQ(moved[0].faces, (std::vector<int>{0, 1}));
  EXPECT_TRUE(copy.empty());
  copy = moved;
  moved = list;
  EXPECT_EQ(Texts(moved), Texts(list));
  EXPECT_EQ(copy.size(), 40u);
}

TEST(SmallList, TakesListsAndComparesWithThem) {
  SmallList<int, 3> corners = {1, 2, 3};
  EXPECT_EQ(corners, (std::vector<int>{1, 2, 3}));
  corners = std::vector<int>{4, 5, 6, 7, 8};
  EXPECT_EQ(corners, (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(corners, (SmallList<int, 3>{4, 5, 6, 7, 8}));
  corners = {};
  EXPECT_TRUE(corners.empty());
}

TEST(FaceList, CopiesShareTheNumbersAndListsMadeTogetherLiveOnTheirOwn) {
  std::vector<int*> numbers;
  const uint32_t sizes[] = {2, 0, 3};
  std::vector<FaceList> lists = FaceList::MakeTogether(sizes, numbers);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[1], nullptr);
  numbers[0][0] = 7;
  numbers[0][1] = 8;
  for (int k = 0; k < 3; ++k) numbers[2][k] = k;
  FaceList kept = lists[2];
  const FaceList copy = lists[0];
  lists.clear();  // the allocation lives on while a list refers to it
  EXPECT_EQ(kept, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(copy, (std::vector<int>{7, 8}));
  kept = copy;
  EXPECT_EQ(kept.data(), copy.data());
  kept.clear();
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(FaceList{}, std::vector<int>{});
}
