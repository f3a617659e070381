#include "platform/framework/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/framework/file_error.h"

namespace framework {
namespace {

[[noreturn]] void Throw(int error, const std::string& path) {
  throw FileException(FileException::CauseOfErrno(error), path, error);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// ENOENT names a missing file when its folder exists, otherwise a path that
// leads nowhere.
int RefineNotFound(int error, const std::string& path) {
  if (error != ENOENT) return error;
  struct stat info;
  if (stat(FolderOf(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ENOTDIR;
  return ENOENT;
}

mode_t CurrentUmask() {
  // The program runs on one thread; the mask is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

void InputFile::Open(const std::string& path) {
  path_ = path;
  // Non-blocking so that a named pipe cannot hang the open; only regular
  // files are read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Throw(RefineNotFound(errno, path), path);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    Throw(error, path);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    Throw(EACCES, path);
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(info.st_size);
  position_ = 0;
}

size_t InputFile::Read(void* data, size_t size) {
  size_t done = 0;
  auto* bytes = static_cast<unsigned char*>(data);
  while (done < size) {
    const ssize_t n = read(fd_, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(errno, path_);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  position_ += done;
  // A file that grew while open is read no further than its size at opening,
  // so Remaining() stays a true bound.
  if (position_ > size_) size_ = position_;
  return done;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  target_ = path;
  if (path.empty()) Throw(ENOENT, path);

  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) target_ = resolved;
  }
  const bool exists = stat(target_.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) Throw(EISDIR, path);
    // Renaming needs only the folder's permission; the target itself must be
    // writable, as an in-place write would need.
    if (access(target_.c_str(), W_OK) != 0) Throw(errno, path);
  }

  std::string pattern = FolderOf(target_) + "/.orvane-save-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) Throw(RefineNotFound(errno, target_), path);
  fd_ = fd;
  temporary_ = pattern;
  const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fchmod(fd_, mode) != 0) Fail(errno);
}

void OutputFile::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

void OutputFile::Commit() {
  if (fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail(errno);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
  temporary_.clear();
  // The rename itself reaches the disk with the folder.
  const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void OutputFile::Fail(int error) {
  Discard();
  Throw(error, path_);
}

}  // namespace framework
