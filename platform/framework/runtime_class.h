#pragma once
// Run-time class records and the registry that serializable classes join at
// start-up: a class name, its schema number and a factory.

#include <memory>
#include <string>
#include <string_view>

namespace framework {

class Archive;
class Object;

struct RuntimeClass {
  const char* name;
  unsigned schema;
  Object* (*create)();  // a new object made with the default constructor
};

// Base of the serializable classes: a run-time class and Serialize.
class Object {
 public:
  virtual ~Object() = default;
  virtual const RuntimeClass* GetRuntimeClass() const { return nullptr; }
  virtual void Serialize(Archive&) {}
};

// Registers a class; a second registration of the same name replaces the
// first.
void RegisterClass(const RuntimeClass& record);

// The registered class of that name, or null.
const RuntimeClass* FindClass(std::string_view name);

}  // namespace framework
