#pragma once
// The common frame of the exporters: one output file, written completely or
// not at all.

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/text_writer.h"

// Creates `path` through a temporary file, runs `body` with a writer whose
// names are converted to `nameEncoding`, and puts the file in place. False,
// with nothing left behind, when the file cannot be created or any write,
// the flush to disk, the close or the rename fails.
bool WriteExportFile(const std::string& path, framework::TextEncoding nameEncoding,
                     const std::function<void(framework::TextWriter&)>& body);

// Values of a model that the writers read by vertex number; a number outside
// the lists (which the model builder never produces) gives zeros instead of
// reading beyond them.
template <typename T>
T ValueAt(const std::vector<T>& values, int index) {
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return T{};
  return values[static_cast<size_t>(index)];
}
