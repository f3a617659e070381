#pragma once
// The program's command line: no argument starts a new document, a file
// argument opens that file through the framework's open route.

#include <string>
#include <vector>

namespace framework {

struct CommandLineInfo {
  enum class ShellCommand { FileNew, FileOpen };
  ShellCommand command = ShellCommand::FileNew;
  std::string fileName;  // FileOpen: the file as given
};

// `arguments` without the program's name. The first argument that is not
// an option (options start with '-'; "--" ends them) names the file; the
// rest is ignored.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace framework
