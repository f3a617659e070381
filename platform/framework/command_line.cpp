/*
 * Turns the program's arguments into the start-up command: New unless some argument names a file.
 */
#include "platform/framework/command_line.h"

namespace framework {

CommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineInfo info;
  bool options = true;
  for (const std::string& argument : arguments) {
    if (options && argument == "--") {
      options = false;
      continue;
    }
    // A lone "-" counts as an option too; after "--" even "-x" is taken as the file name.
    if (options && !argument.empty() && argument[0] == '-') continue;
    if (argument.empty()) continue;
    info.command = CommandLineInfo::ShellCommand::FileOpen;
    info.fileName = argument;
    break;
  }
  return info;
}

}  // namespace framework
