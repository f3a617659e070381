/*
 * Registers a class record by name, then checks that lookup is case-sensitive, keeps the schema
 * number and calls the create function to make an object of the right type.
 */
#include "platform/framework/runtime_class.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Sample : public framework::Object {
 public:
  static framework::Object* Create() { return new Sample; }
};

}  // namespace

TEST(RuntimeClass, RegisteredClassesAreFoundByNameAndMakeObjects) {
  EXPECT_EQ(framework::FindClass("Sample"), nullptr);
  framework::RegisterClass({"Sample", 0, &Sample::Create});
  const framework::RuntimeClass* record = framework::FindClass("Sample");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->schema, 0u);
  std::unique_ptr<framework::Object> made(record->create());
  EXPECT_NE(dynamic_cast<Sample*>(made.get()), nullptr);
  EXPECT_EQ(framework::FindClass("sample"), nullptr);
}
