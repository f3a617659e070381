#pragma once
// Path names as the document keeps them: absolute, with "." and ".."
// resolved by text (symbolic links are left as they are).

#include <string>

namespace framework {

// `path` made absolute against the current directory and normalised by
// text. An empty path gives the current directory. When the current
// directory cannot be determined, a relative path is returned as given.
std::string FullPath(const std::string& path);

// The file part of `path`: everything after its last '/'.
std::string FileNamePart(const std::string& path);

// True when `path` names an existing regular file (after following links)
// that this process may write and whose permissions are not read-only for
// everybody.
bool IsWritableExistingFile(const std::string& path);

}  // namespace framework
