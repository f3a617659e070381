#pragma once
// Runs a benchmark executable again in a fresh process, so that a figure is
// taken without what earlier runs left in the heap.

#include <string>

namespace fbxbench {

// Runs `self --single which path` and gives what it wrote to its standard
// output (at most 127 bytes); empty when it could not run.
std::string FreshRunOutput(const std::string& self, const std::string& which, const std::string& path);

// A field of this process's /proc/self/status in kB ("VmRSS:" now,
// "VmHWM:" at its peak, which starts afresh with exec); -1 when it cannot
// be read.
long StatusKb(const char* field);

}  // namespace fbxbench
