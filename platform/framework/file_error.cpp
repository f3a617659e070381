/*
 * Maps errno values to file-error causes, gives each cause a Japanese message template with %1 for
 * the path, and picks the text a failed document open or save shows. FileException builds its
 * message from cause and path when constructed, so what() and path() name the same file.
 * DocumentErrorMessage rethrows the stored exception to sort it by type.
 */
#include "platform/framework/file_error.h"

#include <cerrno>
#include <new>

namespace framework {
namespace {

// Generic and any value outside the enum fall through to the unexpected-error text after the
// switch.
const char* FileErrorFormat(FileException::Cause cause) {
  switch (cause) {
    case FileException::Cause::NotFound:
      return "%1 が見つかりませんでした。";
    case FileException::Cause::BadPath:
      return "%1 に正しくないパスが含まれています。";
    case FileException::Cause::TooManyOpenFiles:
      return "開いているファイルが多すぎるため、%1 を開けませんでした。";
    case FileException::Cause::AccessDenied:
      return "%1 へのアクセスは拒否されました。";
    case FileException::Cause::HardIo:
      return "%1 へのアクセス中にハードウェア I/O エラーが発生しました。";
    case FileException::Cause::SharingViolation:
      return "%1 へのアクセス中に共有違反が発生しました。";
    case FileException::Cause::DiskFull:
      return "%1 へのアクセス中にディスクがいっぱいになりました。";
    case FileException::Cause::Generic:
      break;
  }
  return "%1 へのアクセス中に予期しないエラーが発生しました。";
}

}  // namespace

FileException::FileException(Cause cause, std::string path, int osError)
    : std::runtime_error(FileErrorText(cause, path)), cause_(cause), path_(std::move(path)), osError_(osError) {}

FileException::Cause FileException::CauseOfErrno(int error) {
  // Any errno not listed gives Generic; EISDIR counts as access denied.
  switch (error) {
    case ENOENT:
      return Cause::NotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return Cause::BadPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return Cause::AccessDenied;
    case EMFILE:
    case ENFILE:
      return Cause::TooManyOpenFiles;
    case EIO:
      return Cause::HardIo;
    case EBUSY:
    case ETXTBSY:
      return Cause::SharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Cause::DiskFull;
    default:
      return Cause::Generic;
  }
}

ArchiveException::ArchiveException(Cause cause) : std::runtime_error("archive error"), cause_(cause) {}

std::string FileErrorText(FileException::Cause cause, const std::string& path) {
  std::string text = FileErrorFormat(cause);
  // Each template holds "%1" once, and only the first occurrence is replaced.
  const size_t at = text.find("%1");
  text.replace(at, 2, path);
  return text;
}

std::string DocumentErrorMessage(std::exception_ptr error, bool saving) {
  const std::string general = saving ? "ドキュメントの保存に失敗しました。" : "ドキュメントを開くことに失敗しました。";
  try {
    // FileException is tried before ArchiveException; any other exception, standard or not, gives
    // the general text.
    std::rethrow_exception(error);
  } catch (const FileException& e) {
    return FileErrorText(e.cause(), e.path());
  } catch (const ArchiveException& e) {
    // A Generic archive error is reported as a general failure; every other archive cause is
    // reported as an unexpected file format.
    if (e.cause() == ArchiveException::Cause::Generic) return general;
    return "予期しないファイル形式です。";
  } catch (...) {
    return general;
  }
}

}  // namespace framework
