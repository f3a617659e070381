#pragma once
// FBX 5.x files (3ds Max 7 to 2009 still write them) have no Objects and no
// Connections: every node is a top-level Model that names its children,
// holds its mesh, its materials and its skin links, and takes its place
// from the first take's channel defaults. This turns such a tree into the
// FBX 6 layout, so that one scene builder reads both.

#include "platform/fbx/document.h"

namespace fbx {

// Rewrites `doc` (version 5000 to 5999) in place: top-level Models move
// into a new Objects record with their mesh data as layer elements, their
// materials and skin links become objects of their own, and a Connections
// record joins them. Large arrays are moved, not copied.
void RewriteFbx5Layout(Document& doc);

}  // namespace fbx
