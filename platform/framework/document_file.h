#pragma once
// The framework's part of opening and saving a document: the file, the
// archive over it, the object's Serialize, and the message for a failure.

#include <string>

namespace framework {

class Object;

// Reads `path` into `document` through a loading archive (an empty file is
// not read at all). On failure shows the document-open message with the
// warning icon and gives false; what was read before the failure stays.
bool ReadDocumentFile(const std::string& path, Object& document);

// Writes `document` to `path` through a storing archive. The file is
// replaced only when everything reached the disk: on failure the previous
// file is untouched, the document-save message is shown with the warning
// icon and the result is false.
bool WriteDocumentFile(const std::string& path, Object& document);

}  // namespace framework
