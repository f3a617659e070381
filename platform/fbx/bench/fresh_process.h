#pragma once
// Runs a benchmark executable again in a fresh process, so that a figure is
// taken without what earlier runs left in the heap.

#include <string>

namespace fbxbench {

// Runs `self --single which path` and gives what it wrote to its standard
// output (at most 127 bytes); empty when it could not run.
std::string FreshRunOutput(const std::string& self, const std::string& which, const std::string& path);

}  // namespace fbxbench
