#pragma once
// The program's command ids lie in 32768 to 65535, where the toolkit takes
// no menu ids; menus, toolbar buttons and accelerators carry them with the
// top bit cleared (32772 becomes 4, 57600 becomes 24832), clear of the
// toolkit's own ids (4999 to 5999).

constexpr int kCommandIdBit = 0x8000;

constexpr int WxCommandId(int command) { return command & ~kCommandIdBit; }

// The command of a menu, button or accelerator id; 0 for the toolkit's own.
constexpr int CommandFromWxId(int id) {
  if (id <= 0 || id >= kCommandIdBit || (id >= 4999 && id <= 5999)) return 0;
  return id | kCommandIdBit;
}
