/*
 * Covers how errno values map to FileException causes and Japanese texts, and how
 * DocumentErrorMessage picks a message by exception kind and by reading versus saving. Also covers
 * open failures of InputFile and OutputFile, and OutputFile writing aside and replacing its target
 * only on Commit. WriteDocumentFile and ReadDocumentFile are checked to report through
 * RecordingMessageBox. Each test works in a Folder of its own under the test temporary directory.
 */
#include "platform/framework/file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/framework/archive.h"
#include "platform/framework/document_file.h"
#include "platform/framework/file_error.h"
#include "platform/framework/message_box.h"
#include "platform/framework/runtime_class.h"
#include "platform/framework/tests/file_size_limit.h"

using namespace framework;

namespace {

// A fresh folder of the test's own, removed with its files.
class Folder {
 public:
  // The process id keeps runs in different processes apart. remove_all first clears anything an
  // earlier run left behind.
  explicit Folder(const std::string& name)
      : path_(testing::TempDir() + name + "_" + std::to_string(getpid())) {
    std::filesystem::remove_all(path_);
    mkdir(path_.c_str(), 0755);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  // Lets a Folder stand where a path string is expected, as in the Case tables.
  operator const std::string&() const { return path_; }
  // Appends the name as given, so callers start it with "/".
  std::string operator+(const char* name) const { return path_ + name; }

 private:
  std::string path_;
};

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sorted names other than "." and "..", used to check that no temporary file is left beside the
// target.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}


// A document of n bytes, each with the value i % 251.
class ByteDocument : public Object {
 public:
  // Stores an int32 count, then each value. Loading sizes the vector by ReadCount(4), passing the
  // size of one element. The huge-count test below expects such a count to fail the read.
  void Serialize(Archive& archive) override {
    if (archive.IsStoring()) {
      archive << static_cast<int32_t>(values.size());
      for (int32_t v : values) archive << v;
    } else {
      values.resize(archive.ReadCount(4));
      for (int32_t& v : values) archive >> v;
    }
  }
  std::vector<int32_t> values;
};

}  // namespace

TEST(FileErrors, EachOperatingSystemErrorHasItsCauseAndJapaneseText) {
  using C = FileException::Cause;
  struct Case {
    int error;
    C cause;
    const char* text;
  };
  // EACCES and EROFS share AccessDenied. ENOSPC and EFBIG share DiskFull, which the FileSizeLimit
  // test relies on. An errno not listed, such as EOVERFLOW, falls to Generic.
  const Case cases[] = {
      {ENOENT, C::NotFound, "/d/a.orvane が見つかりませんでした。"},
      {ENOTDIR, C::BadPath, "/d/a.orvane に正しくないパスが含まれています。"},
      {EACCES, C::AccessDenied, "/d/a.orvane へのアクセスは拒否されました。"},
      {EROFS, C::AccessDenied, "/d/a.orvane へのアクセスは拒否されました。"},
      {EMFILE, C::TooManyOpenFiles, "開いているファイルが多すぎるため、/d/a.orvane を開けませんでした。"},
      {ENOSPC, C::DiskFull, "/d/a.orvane へのアクセス中にディスクがいっぱいになりました。"},
      {EFBIG, C::DiskFull, "/d/a.orvane へのアクセス中にディスクがいっぱいになりました。"},
      {EIO, C::HardIo, "/d/a.orvane へのアクセス中にハードウェア I/O エラーが発生しました。"},
      {ETXTBSY, C::SharingViolation, "/d/a.orvane へのアクセス中に共有違反が発生しました。"},
      {EOVERFLOW, C::Generic, "/d/a.orvane へのアクセス中に予期しないエラーが発生しました。"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileException::CauseOfErrno(c.error), c.cause) << c.error;
    EXPECT_EQ(FileErrorText(c.cause, "/d/a.orvane"), c.text) << c.error;
  }
}

TEST(FileErrors, DocumentMessagesDependOnTheKindOfFailureAndTheDirection) {
  const auto message = [](auto error, bool saving) {
    return DocumentErrorMessage(std::make_exception_ptr(error), saving);
  };
  // The archive format causes EndOfFile, BadCount and BadSchema share one text. Generic archive
  // failures and bad_alloc give the open or save text by direction. A FileException gives its own
  // text with its path.
  EXPECT_EQ(message(ArchiveException(ArchiveException::Cause::EndOfFile), false), "予期しないファイル形式です。");
  EXPECT_EQ(message(ArchiveException(ArchiveException::Cause::BadCount), false), "予期しないファイル形式です。");
  EXPECT_EQ(message(ArchiveException(ArchiveException::Cause::BadSchema), false), "予期しないファイル形式です。");
  EXPECT_EQ(message(ArchiveException(ArchiveException::Cause::Generic), false), "ドキュメントを開くことに失敗しました。");
  EXPECT_EQ(message(std::bad_alloc(), false), "ドキュメントを開くことに失敗しました。");
  EXPECT_EQ(message(std::bad_alloc(), true), "ドキュメントの保存に失敗しました。");
  EXPECT_EQ(message(FileException(FileException::Cause::NotFound, "x.orvane"), true), "x.orvane が見つかりませんでした。");
}

TEST(InputFile, OpeningFailsWithTheCauseOfTheFailure) {
  const Folder folder("input_file");
  struct Case {
    std::string path;
    FileException::Cause cause;
  };
  const Case cases[] = {
      {folder + "/missing.orvane", FileException::Cause::NotFound},
      {folder + "/no-such-folder/a.orvane", FileException::Cause::BadPath},
      {folder, FileException::Cause::AccessDenied},
      {"/dev/null", FileException::Cause::AccessDenied},
  };
  for (const Case& c : cases) {
    InputFile file;
    try {
      file.Open(c.path);
      // Reached only when Open did not throw.
      ADD_FAILURE() << c.path << " opened";
    } catch (const FileException& e) {
      EXPECT_EQ(e.cause(), c.cause) << c.path;
      EXPECT_EQ(e.path(), c.path);
    }
  }
}

TEST(OutputFile, ReplacesTheTargetOnlyOnCommitAndLeavesNoTemporaryFile) {
  const Folder folder("output_commit");
  const std::string path = folder + "/doc.orvane";
  WriteAll(path, "old");
  chmod(path.c_str(), 0640);
  {
    OutputFile file;
    file.Open(path);
    file.Write("new!", 4);
    // Before Commit the target still holds its old bytes, so writes go elsewhere.
    EXPECT_EQ(ReadAll(path), "old");
  }  // dropped without commit
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"doc.orvane"});

  OutputFile file;
  file.Open(path);
  file.Write("new!", 4);
  file.Commit();
  EXPECT_EQ(ReadAll(path), "new!");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"doc.orvane"});
  struct stat info;
  stat(path.c_str(), &info);
  // The replaced file keeps the 0640 mode set above.
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "an existing file keeps its permissions";
}

TEST(OutputFile, WritesThroughASymbolicLinkToTheFileItNames) {
  const Folder folder("output_link");
  WriteAll(folder + "/real.orvane", "old");
  // The link target is relative, so it resolves inside the folder.
  symlink("real.orvane", (folder + "/link.orvane").c_str());
  OutputFile file;
  file.Open(folder + "/link.orvane");
  file.Write("new", 3);
  file.Commit();
  struct stat info;
  lstat((folder + "/link.orvane").c_str(), &info);
  // The link itself survives, and the file it names gets the new bytes.
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadAll(folder + "/real.orvane"), "new");
}

TEST(OutputFile, RefusesFoldersAndMissingFolders) {
  const Folder folder("output_refuse");
  struct Case {
    std::string path;
    FileException::Cause cause;
  };
  const Case cases[] = {
      {folder, FileException::Cause::AccessDenied},
      {folder + "/missing/a.orvane", FileException::Cause::BadPath},
      {"", FileException::Cause::NotFound},
  };
  for (const Case& c : cases) {
    OutputFile file;
    try {
      file.Open(c.path);
      ADD_FAILURE() << c.path << " opened";
    } catch (const FileException& e) {
      EXPECT_EQ(e.cause(), c.cause) << c.path;
    }
  }
}

TEST(DocumentFile, AWriteThatFailsPartWayKeepsThePreviousDocumentAndReportsTheCause) {
  const Folder folder("document_disk_full");
  const std::string path = folder + "/doc.orvane";
  WriteAll(path, "previous document");
  ByteDocument document;
  document.values.assign(20000, 7);

  RecordingMessageBox box;
  {
    // The document needs 4 + 4 × 20000 bytes, so the write passes the 10000-byte limit and fails
    // with EFBIG, reported as disk full. The limit ends with this block.
    FileSizeLimit limit(10000);
    EXPECT_FALSE(WriteDocumentFile(path, document));
  }
  // The failed write left the old bytes in place and no temporary file.
  EXPECT_EQ(ReadAll(path), "previous document");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"doc.orvane"});
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_EQ(box.messages[0].text, path + " へのアクセス中にディスクがいっぱいになりました。");
  EXPECT_EQ(box.messages[0].icon, MessageIcon::Warning);

  // With the limit gone the same write succeeds and gives 80004 bytes.
  EXPECT_TRUE(WriteDocumentFile(path, document));
  EXPECT_EQ(ReadAll(path).size(), 4u + 4u * 20000u);
}

TEST(DocumentFile, ReadingReportsMalformedMissingAndEmptyFilesAsTheFrameworkDoes) {
  const Folder folder("document_read");
  RecordingMessageBox box;
  ByteDocument document;

  WriteAll(folder + "/empty.orvane", "");
  document.values = {5};
  // An empty file counts as success without a read, so values keeps its 5.
  EXPECT_TRUE(ReadDocumentFile(folder + "/empty.orvane", document));
  EXPECT_EQ(document.values, std::vector<int32_t>{5}) << "an empty file is not read";

  WriteAll(folder + "/cut.orvane", std::string("\x02\0\0\0\x09\0\0\0\x01", 9));
  // The file ends part way through the numbers its count promises.
  EXPECT_FALSE(ReadDocumentFile(folder + "/cut.orvane", document));

  WriteAll(folder + "/huge.orvane", std::string("\xFF\xFF\xFF\x7F", 4));
  // The count asks for far more numbers than four bytes can hold.
  EXPECT_FALSE(ReadDocumentFile(folder + "/huge.orvane", document));

  EXPECT_FALSE(ReadDocumentFile(folder + "/missing.orvane", document));

  WriteAll(folder + "/good.orvane", std::string("\x01\0\0\0\x09\0\0\0", 8));
  EXPECT_TRUE(ReadDocumentFile(folder + "/good.orvane", document));
  EXPECT_EQ(document.values, std::vector<int32_t>{9});

  // Each failed read showed one message, in order; the successful reads showed none.
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"予期しないファイル形式です。", "予期しないファイル形式です。",
                                                   folder + "/missing.orvane が見つかりませんでした。"}));
}
