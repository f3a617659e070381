#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scene/populate.h"

TEST(Populate, ABlockKeepsWhatItHoldsWhereverItStartsAndEnds) {
  // 5 MB, above the smallest block populated, read from an odd offset so
  // that neither end falls on a page boundary.
  std::vector<uint8_t> block(size_t{5} << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  PopulateForWriting(block.data() + 3, block.size() - 5);
  PopulateForWriting(block.data(), 100);
  for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], static_cast<uint8_t>(i * 7)) << i;
}

TEST(Populate, AReservedListKeepsItsElementsAndHasRoomForTheCount) {
  std::vector<int> list = {4, 5, 6};
  ReservePopulated(list, 1 << 20);
  EXPECT_GE(list.capacity(), size_t{1} << 20);
  EXPECT_EQ(list, (std::vector<int>{4, 5, 6}));
  std::vector<double> empty;
  ReservePopulated(empty, 0);
  EXPECT_TRUE(empty.empty());
}
