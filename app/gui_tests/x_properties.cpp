#include "app/gui_tests/x_properties.h"

namespace {

// In 32-bit units; more than any property the tests read holds.
constexpr long kMaxLength = 4096;

// The items of `window`'s property `name` when it has `type` and `format`
// (8 or 32 bits; Xlib hands 32-bit items as longs).
template <class T>
std::vector<T> Items(Display* display, Window window, const char* name, Atom type, int format) {
  Atom actualType = 0;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<T> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, kMaxLength, False, type, &actualType,
                         &actualFormat, &count, &after, &data) == Success &&
      data != nullptr && actualType == type && actualFormat == format) {
    const T* begin = reinterpret_cast<const T*>(data);
    items.assign(begin, begin + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

}  // namespace

std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name, Atom type) {
  return Items<unsigned long>(display, window, name, type, 32);
}

std::string WindowTitle(Display* display, Window window) {
  const std::vector<char> title =
      Items<char>(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 8);
  return {title.begin(), title.end()};
}
