#pragma once
// The two kinds of failure of the file layer: file errors (the operating
// system refused to open, read or write a file) and archive errors (the bytes
// are not a document of the expected shape). The document's open and save
// turn them into the texts the user sees (DocumentErrorMessage).

#include <exception>
#include <stdexcept>
#include <string>

namespace framework {

class FileException : public std::runtime_error {
 public:
  // The causes a file operation can fail with on this system.
  enum class Cause {
    Generic,
    NotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    HardIo,
    SharingViolation,
    DiskFull,
  };

  FileException(Cause cause, std::string path, int osError = 0);

  // The cause of an errno value from open, read, write, fsync, close or
  // rename.
  static Cause CauseOfErrno(int error);

  Cause cause() const { return cause_; }
  const std::string& path() const { return path_; }
  int osError() const { return osError_; }

 private:
  Cause cause_;
  std::string path_;
  int osError_;
};

class ArchiveException : public std::runtime_error {
 public:
  enum class Cause {
    Generic,    // a value the reader cannot take (a string length of 2^31 or more)
    EndOfFile,  // the archive ends before a field is complete
    BadIndex,
    BadClass,
    BadSchema,
    BadCount,  // a negative count, or one larger than the rest of the file can hold
  };

  explicit ArchiveException(Cause cause);

  Cause cause() const { return cause_; }

 private:
  Cause cause_;
};

// The Japanese text of a file error, with `path` in place of %1.
std::string FileErrorText(FileException::Cause cause, const std::string& path);

// The text the document's open (saving false) or save (saving true) shows for
// the exception `error`: the file error's text, "予期しないファイル形式です。"
// for a malformed or truncated archive, otherwise the general failure text.
std::string DocumentErrorMessage(std::exception_ptr error, bool saving);

}  // namespace framework
