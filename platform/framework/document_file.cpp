/*
 * Runs one read or one write of a document through a file-backed archive and Serialize, turning
 * any exception into a warning box and a false result.
 */
#include "platform/framework/document_file.h"

#include <exception>

#include "platform/framework/archive.h"
#include "platform/framework/file.h"
#include "platform/framework/file_error.h"
#include "platform/framework/message_box.h"
#include "platform/framework/runtime_class.h"

namespace framework {

bool ReadDocumentFile(const std::string& path, Object& document) {
  try {
    InputFile file;
    file.Open(path);
    // An empty file returns before any archive exists, so Serialize never sees zero bytes.
    if (file.Size() == 0) return true;
    Archive archive = Archive::ForLoading(file);
    document.Serialize(archive);
    return true;
  } catch (...) {
    ShowMessageBox(DocumentErrorMessage(std::current_exception(), false), MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
}

bool WriteDocumentFile(const std::string& path, Object& document) {
  try {
    OutputFile file;
    file.Open(path);
    Archive archive = Archive::ForStoring(file);
    document.Serialize(archive);
    // Flush must come before Commit, or the last buffered bytes would miss the file; an exception
    // before Commit leaves the previous file in place.
    archive.Flush();
    file.Commit();
    return true;
  } catch (...) {
    // True selects the save wording of the message.
    ShowMessageBox(DocumentErrorMessage(std::current_exception(), true), MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
}

}  // namespace framework
