/*
 * Runs `body` against a text writer over a framework::OutputFile and then commits the file. Any
 * std::exception from the open, the body, the flush or the commit becomes false, and the exception
 * is captured into `failure` when that is given.
 */
#include "document/export_file.h"

#include <exception>

#include "platform/framework/file.h"

bool WriteExportFile(const std::string& path, framework::TextEncoding nameEncoding,
                     const std::function<void(framework::TextWriter&)>& body, std::exception_ptr* failure) {
  try {
    framework::OutputFile file;
    file.Open(path);
    framework::TextWriter out(file, nameEncoding);
    body(out);
    // The writer's buffered text must reach the file before Commit puts it in place, or the
    // committed file could be cut short.
    out.Flush();
    file.Commit();
    return true;
  } catch (const std::exception&) {
    // The output file's destructor has removed the temporary file.
    if (failure != nullptr) *failure = std::current_exception();
    return false;
  }
}
