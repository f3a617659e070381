#pragma once
// The FBX SDK classes' built-in property defaults, for files (FBX 6, and
// FBX 7 files without a matching template) that do not write them.

#include "platform/fbx/scene.h"

namespace fbx {

// Defaults of the class of `kind`; null for classes without a table.
const PropertyTable* ClassDefaults(ClassKind kind);

}  // namespace fbx
