/*
 * Keeps one name-keyed map of class records, built on first use by the function-local static. The
 * std::less<> comparator lets FindClass search with a string_view directly.
 */
#include "platform/framework/runtime_class.h"

#include <map>

namespace framework {
namespace {

std::map<std::string, RuntimeClass, std::less<>>& Registry() {
  static std::map<std::string, RuntimeClass, std::less<>> registry;
  return registry;
}

}  // namespace

void RegisterClass(const RuntimeClass& record) { Registry()[record.name] = record; }

const RuntimeClass* FindClass(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : &it->second;
}

}  // namespace framework
