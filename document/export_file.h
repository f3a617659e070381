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
