#pragma once
// The properties that programs and the window manager put on X windows
// (the window's title, its process, its type), read as the tests that look
// at windows through X need them.

#include <X11/Xlib.h>

#include <string>
#include <vector>

// The values of `window`'s 32-bit property `name` of `type` (CARDINAL,
// ATOM, WINDOW), one long each as Xlib hands them; empty when the window
// has no such property.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name, Atom type);

// The title the window manager shows for `window` (_NET_WM_NAME, UTF-8);
// empty when it has none.
std::string WindowTitle(Display* display, Window window);
