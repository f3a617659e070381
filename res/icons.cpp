/*
 * Returns the two icons as raw SVG string literals on a 256 x 256 view box. Each view refers to
 * static storage, so it stays valid for the whole program.
 */
#include "res/icons.h"

// A cube on a rounded tile.
std::string_view ApplicationIconSvg() {
  // The tile is a rectangle inset 8 units with corner radius 40. Three polygons form the top, left
  // and right faces of the cube, and white lines outline the cube and its inner edges.
  return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="40" ry="40" fill="#1f4e79"/>
  <polygon points="128,36 212,84 128,132 44,84" fill="#f6b04a"/>
  <polygon points="44,84 128,132 128,224 44,176" fill="#d9822b"/>
  <polygon points="212,84 128,132 128,224 212,176" fill="#a85a1c"/>
  <polyline points="128,36 212,84 212,176 128,224 44,176 44,84 128,36" fill="none" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>
  <polyline points="44,84 128,132 212,84 M128,132" fill="none" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>
  <line x1="128" y1="132" x2="128" y2="224" stroke="#ffffff" stroke-width="6"/>
</svg>
)svg";
}

// A page with a folded corner and the cube.
std::string_view DocumentIconSvg() {
  // The page outline cuts its corner from 172 to 224, and the fold triangle fills that cut. The
  // cube faces are a smaller copy with no white outline.
  return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <polygon points="40,8 172,8 224,60 224,248 40,248" fill="#ffffff" stroke="#5a5a5a" stroke-width="8" stroke-linejoin="round"/>
  <polygon points="172,8 172,60 224,60" fill="#d0d0d0" stroke="#5a5a5a" stroke-width="8" stroke-linejoin="round"/>
  <polygon points="132,96 192,130 132,164 72,130" fill="#f6b04a"/>
  <polygon points="72,130 132,164 132,228 72,194" fill="#d9822b"/>
  <polygon points="192,130 132,164 132,228 192,194" fill="#a85a1c"/>
</svg>
)svg";
}
