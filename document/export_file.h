#pragma once
// The common frame of the exporters: one output file, written completely or
// not at all.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/text_writer.h"

// Creates `path` through a temporary file, runs `body` with a writer whose
// names are converted to `nameEncoding`, and puts the file in place. False,
// with nothing left behind, when the file cannot be created or any write,
// the flush to disk, the close or the rename fails; `failure` (may be null)
// then receives why (a framework::FileException for a file error).
bool WriteExportFile(const std::string& path, framework::TextEncoding nameEncoding,
                     const std::function<void(framework::TextWriter&)>& body, std::exception_ptr* failure);

// Values of a model that the writers read by vertex or corner number; a
// number outside the list (which the model builder never produces) gives a
// zero value instead of reading beyond it.
template <typename List>
const typename List::value_type& ValueAt(const List& values, int index) {
  static const typename List::value_type zero{};
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return zero;
  return values[static_cast<size_t>(index)];
}
