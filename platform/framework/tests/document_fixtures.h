#pragma once
// Small documents and views for the document/view tests: every call they
// receive is appended to one log string, so a test compares the whole
// sequence at once.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/archive.h"
#include "platform/framework/document.h"
#include "platform/framework/view.h"

namespace framework_test {

// A document of a list of numbers: a count, then the numbers (int32 each).
// Like the program's document, a successful open ends with hint 2.
class NumberDocument : public framework::Document {
 public:
  explicit NumberDocument(std::string* log) : log_(log) {}

  bool OnNewDocument() override {
    *log_ += "new ";
    if (!Document::OnNewDocument()) return false;
    return newSucceeds;
  }

  bool OnOpenDocument(const std::string& path) override {
    *log_ += "open ";
    if (!Document::OnOpenDocument(path)) return false;
    UpdateAllViews(nullptr, 2);
    return true;
  }

  void DeleteContents() override {
    *log_ += "delete ";
    numbers.clear();
  }

  void Serialize(framework::Archive& archive) override {
    *log_ += modifiedWhileSerializing() ? "serialize(modified) " : "serialize ";
    if (archive.IsStoring()) {
      archive << static_cast<int32_t>(numbers.size());
      for (int32_t n : numbers) archive << n;
    } else {
      const size_t count = archive.ReadCount(4);
      for (size_t i = 0; i < count; ++i) {
        int32_t n = 0;
        archive >> n;
        numbers.push_back(n);
      }
    }
  }

  std::vector<int32_t> numbers;
  bool newSucceeds = true;

 private:
  bool modifiedWhileSerializing() const { return IsModified(); }
  std::string* log_;
};

// A view that logs "<name><hint> " for every update it receives.
class TagView : public framework::View {
 public:
  TagView(std::string name, std::string* log) : name_(std::move(name)), log_(log) {}

  void OnUpdate(framework::View*, long hint) override { *log_ += name_ + std::to_string(hint) + " "; }

 private:
  std::string name_;
  std::string* log_;
};

// A fresh folder of the test's own, made the current directory for the
// test's lifetime.
class FolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previous_ = previous;
    std::string pattern = testing::TempDir() + "framework_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    ASSERT_EQ(chdir(pattern.c_str()), 0);
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    folder_ = current;  // with any symbolic link of the temporary folder resolved
  }

  void TearDown() override { EXPECT_EQ(chdir(previous_.c_str()), 0); }

  // The path of `name` in the folder.
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  static std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A document file with the numbers given, as NumberDocument writes it.
  static std::vector<unsigned char> NumberFile(const std::vector<int32_t>& numbers) {
    std::vector<unsigned char> bytes;
    auto put = [&bytes](int32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(static_cast<int32_t>(numbers.size()));
    for (int32_t n : numbers) put(n);
    return bytes;
  }

  std::string folder_;

 private:
  std::string previous_;
};

}  // namespace framework_test
