#pragma once
// The program's icons as SVG text: the application icon (128) and the
// document icon (130). The windows show them and the shell registration
// installs them.

#include <string_view>

std::string_view ApplicationIconSvg();
std::string_view DocumentIconSvg();
