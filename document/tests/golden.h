#pragma once
// Golden files of the export tests, in tests/data. The goldens were made by
// the plain-printf reference writers (ORVANE_WRITE_GOLDEN=1 writes them anew
// from those) and checked by hand against the documented formats.

#include <cstdlib>
#include <string>

#include "document/tests/test_scenes.h"

inline std::string GoldenPath(const std::string& name) { return std::string(ORVANE_DOCUMENT_TEST_DATA) + "/" + name; }

// The golden file `name`; with ORVANE_WRITE_GOLDEN set, first writes
// `reference` into it.
inline std::string Golden(const std::string& name, const std::string& reference) {
  if (std::getenv("ORVANE_WRITE_GOLDEN") != nullptr) WriteFile(GoldenPath(name), reference);
  return ReadFile(GoldenPath(name));
}
