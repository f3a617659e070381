/*
 * Rasterises the application's SVG icon once, at seven square sizes from 16 to 256 pixels, into a
 * cached icon bundle.
 */
#include "app/app_icons.h"

#include <string_view>

#include <wx/bmpbndl.h>

#include "res/icons.h"

namespace {

wxIconBundle BundleFromSvg(std::string_view svg) {
  const wxBitmapBundle bundle =
      wxBitmapBundle::FromSVG(reinterpret_cast<const wxByte*>(svg.data()), svg.size(), wxSize(256, 256));
  wxIconBundle icons;
  // Each size is rendered from the SVG itself, not scaled from a single bitmap.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    wxIcon icon;
    icon.CopyFromBitmap(bundle.GetBitmap(wxSize(size, size)));
    icons.AddIcon(icon);
  }
  return icons;
}

}  // namespace

const wxIconBundle& ApplicationIconBundle() {
  static const wxIconBundle icons = BundleFromSvg(ApplicationIconSvg());
  return icons;
}
