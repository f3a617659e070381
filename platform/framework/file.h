#pragma once
// Files at the operating-system level, with failures as FileException.
//
// OutputFile never writes over its target in place: it writes a temporary
// file in the target's folder and renames it over the target only when every
// byte has reached the disk, so a write that fails part-way leaves the old
// file (or no file) as it was.

#include <cstddef>
#include <cstdint>
#include <string>

namespace framework {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens a regular file for reading. Throws FileException with `path`
  // (folders, devices and pipes are refused as access denied).
  void Open(const std::string& path);

  // Reads up to `size` bytes; fewer only at the end of the file. Throws
  // FileException on a read error.
  size_t Read(void* data, size_t size);

  // File size at opening, and the bytes not read yet.
  uint64_t Size() const { return size_; }
  uint64_t Remaining() const { return size_ - position_; }

  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  std::string path_;
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();

  // Prepares to replace `path`: refuses a target that is a folder or not
  // writable, and creates the temporary file beside it (beside the file a
  // symbolic link points to, so the link stays). Throws FileException with
  // `path`.
  void Open(const std::string& path);

  // Writes all `size` bytes (unbuffered). Throws FileException.
  void Write(const void* data, size_t size);

  // Flushes the temporary file to disk, closes it and renames it over the
  // target. Throws FileException; on failure the temporary file is removed
  // and the target is untouched.
  void Commit();

  // Removes the temporary file; the target is untouched.
  void Discard();

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void Fail(int error);

  int fd_ = -1;
  std::string path_;        // as the caller named it (for messages)
  std::string target_;      // the file that is replaced
  std::string temporary_;   // empty when there is none
};

}  // namespace framework
