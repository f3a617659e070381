#pragma once
// The objects connected to an FBX object, of one class, in connection
// order, gathered in one pass: asking the reader for them one index at a
// time walks the connections from the start each time, which grows with
// the square of their number (a scene lists every object it holds).

#include <string>
#include <vector>

#include "platform/fbx/scene.h"

// Objects connected to the object itself, or with `property` to that
// property of it.
template <class T>
std::vector<T*> SourcesOf(const fbx::Object& object, const std::string& property = std::string()) {
  std::vector<T*> found;
  for (const fbx::Object::Link& link : object.sources_) {
    if (link.property == property && T::Accepts(link.object->GetClassKind())) found.push_back(static_cast<T*>(link.object));
  }
  return found;
}
