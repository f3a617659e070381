#pragma once
// Test support: writes a record tree as a binary FBX file, so that tests,
// the benchmark and the fuzzer's seeds can make binary files of any
// version from readable ASCII text or from generated geometry.

#include <cstdint>
#include <vector>

#include "platform/fbx/document.h"

namespace fbx::testing {

struct WriteOptions {
  uint32_t version = 7400;  // 7500 and later get 64-bit record headers
  bool compress = false;    // zlib-compress every array
  bool big_endian = false;  // header byte 22 set, every number byte-swapped
};

std::vector<uint8_t> WriteBinary(const Record& root, const WriteOptions& options);

// Helpers to build records by hand.
Record MakeRecord(const char* name);
void AddInt(Record& r, int64_t v);
void AddDouble(Record& r, double v);
void AddString(Record& r, std::string_view s);
void AddArray(Record& r, Array array);

}  // namespace fbx::testing
