#pragma once
// Path helpers. Paths of this machine use "/" between folders; names that
// come from files made on Windows may carry "\", so the name helpers cut at
// both.

#include <string>

// The program's folder, ending in "/". Filled anew by every call.
const char* GetExeDirectory();

// Makes the folder of `path` (everything up to its last "/") the current
// directory. A path without "/" leaves the current directory unchanged.
void SetCurrentDirectoryToFile(const std::string& path);

// The file name without folder (after the last "\" or "/"); the empty text
// when the path ends with a separator. Always true.
bool GetFileNamePart(std::string& out, const std::string& path);

// The file name without folder and without its last extension. False, with
// the empty text, when the path has no file name.
bool GetBaseName(std::string& out, const std::string& path);
