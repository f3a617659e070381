#pragma once
// The message a second start sends to the running instance to open a file:
// "[open("<path>")]", the form of the shell's open command. The running
// instance listens on a socket in a folder only the user can reach.

#include <optional>
#include <string>
#include <string_view>

std::string FormatShellOpenCommand(const std::string& path);

// The path of an "[open("...")]" command; nothing for any other text.
std::optional<std::string> ParseShellOpenCommand(std::string_view command);

// The socket's path: $XDG_RUNTIME_DIR/tavro-orvane/shell-open, or a folder
// of this user's under the temporary folder. The folder is made with mode
// 0700; nothing when no private folder can be had (a folder of that name
// owned by someone else or open to others).
std::optional<std::string> ShellOpenSocketPath();
