#pragma once
// A row of a report-style list as text: the item data and one text per
// column. The list views fill their controls from these.

#include <string>
#include <vector>

struct ListColumn {
  const char* title;
  int width;  // pixels; every column is left-aligned
};

struct ListRow {
  long data = 0;
  std::vector<std::string> cells;
};
