/*
 * Implements the single-instance hand-off over a Unix stream socket. A second start formats an
 * open command, connects, sends it, shuts its write side and waits for a one-byte answer. The
 * running instance's listener accepts peers without blocking and collects the paths they send.
 * ShellOpenSocketPath picks and checks a private folder for the socket, and Listen binds there and
 * records the socket's inode so the destructor removes only its own socket. Service must be called
 * again and again: each call accepts waiting connections, reads each peer through Read, and drops
 * peers that finish, misbehave or outlast kPeerTimeout.
 */
#include "app/shell_open.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// These frame the path. A message is valid only when it starts with kPrefix and ends with kSuffix,
// and both the parser and the listener's early prefix check rely on them.
constexpr std::string_view kPrefix = "[open(\"";
constexpr std::string_view kSuffix = "\")]";

// A folder of our own: made 0700, or already there, ours and closed to
// others.
bool PrivateFolder(const std::string& path) {
  // EEXIST is accepted because the checks below decide whether an existing entry can be used; any
  // other mkdir failure means there is no folder.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat rather than stat, so a symlink at the path is refused instead of followed to some other
  // directory.
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // A folder owned by another user is refused, and so is one with any group or other permission
  // bit set: mode 0755 gives 0755 & 077 = 055 and fails.
  return info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The single answer byte that tells a sender its path was taken; the sender compares against this
// same constant.
constexpr char kTaken = '1';

// A Unix socket address for `path`; false when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path plus its terminating NUL, so a path of exactly sizeof(sun_path)
  // bytes is refused; an empty path is refused too.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // The remaining time is recomputed on every pass, so retries after EINTR or a wake-up do not
    // stretch the overall deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Less than 1 ms left truncates to zero and counts as expired, so poll is never given a zero
    // or negative timeout.
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    // EINTR retries. A zero result loops back and then fails the deadline check above.
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::string FormatShellOpenCommand(const std::string& path) {
  // Nothing is escaped. A path that itself contains the suffix still round-trips, because the
  // parser takes everything between the fixed prefix and the final suffix.
  return std::string(kPrefix) + path + std::string(kSuffix);
}

std::optional<std::string> ParseShellOpenCommand(std::string_view command) {
  // Text shorter than prefix plus suffix cannot hold both, so the two substr checks below never
  // overlap.
  if (command.size() < kPrefix.size() + kSuffix.size()) return std::nullopt;
  if (command.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  if (command.substr(command.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  std::string path(command.substr(kPrefix.size(), command.size() - kPrefix.size() - kSuffix.size()));
  // An empty path or one holding a NUL byte is refused, since a NUL would cut the path short for
  // any C file call.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::optional<std::string> ShellOpenSocketPath() {
  std::string base;
  // Only an absolute XDG_RUNTIME_DIR is used; an unset or relative one falls back to the temporary
  // folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    base = std::string(runtime) + "/tavro-orvane";
  } else {
    const char* temp = std::getenv("TMPDIR");
    // The fallback folder name ends in the user id, so users sharing /tmp get different folders;
    // uid 1000 gives a name ending in -1000.
    base = std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/tavro-orvane-" +
           std::to_string(getuid());
  }
  // A socket path is only offered inside a folder that PrivateFolder accepts; otherwise callers
  // get nothing to listen on or send to.
  if (!PrivateFolder(base)) return std::nullopt;
  return base + "/shell-open";
}

ShellOpenListener::~ShellOpenListener() {
  for (const Peer& peer : peers_) close(peer.fd);
  if (listenFd_ < 0) return;
  close(listenFd_);
  // Removed only while it is still ours: a newer instance may serve there.
  struct stat info {};
  // The inode recorded by Listen identifies this socket. A later instance that unlinks and rebinds
  // the path makes a new inode, so its socket is left alone.
  if (lstat(socketPath_.c_str(), &info) == 0 && info.st_ino == socketInode_) unlink(socketPath_.c_str());
}

bool ShellOpenListener::Listen(const std::string& socketPath) {
  sockaddr_un address;
  // A second Listen on the same object is refused, and so is a path that does not fit sockaddr_un.
  if (listenFd_ >= 0 || !SocketAddress(socketPath, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  struct stat info {};
  // Only an existing socket is unlinked, so bind can reuse the path. A regular file or folder
  // there is left in place and makes bind fail.
  if (lstat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) unlink(socketPath.c_str());
  // The lstat after bind fetches the inode of the socket just made; the destructor compares
  // against it before unlinking.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0 ||
      lstat(socketPath.c_str(), &info) != 0) {
    close(fd);
    return false;
  }
  // State is stored only after every step succeeded, so a failed Listen leaves the object able to
  // try again.
  listenFd_ = fd;
  socketPath_ = socketPath;
  socketInode_ = info.st_ino;
  return true;
}

std::vector<std::string> ShellOpenListener::Service(std::chrono::steady_clock::time_point now) {
  std::vector<std::string> paths;
  if (listenFd_ < 0) return paths;
  // A bounded number of accepts, so that peers that keep connecting cannot
  // hold this call.
  for (size_t accepted = 0; accepted < 4 * kMaxPeers; ++accepted) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // EINTR and ECONNABORTED only skip this attempt. EAGAIN (no peer waiting) and any other
      // error end the loop.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;
    }
    // Connections beyond kMaxPeers are accepted and closed at once, so they leave the backlog
    // instead of waiting there. With 8 peers held, a ninth is closed and the loop goes on.
    if (peers_.size() >= kMaxPeers) {
      close(fd);
      continue;
    }
    peers_.push_back({fd, {}, now});
  }
  for (size_t i = 0; i < peers_.size();) {
    Peer& peer = peers_[i];
    // Read runs first, so a peer whose whole message has arrived is still answered even when it is
    // past kPeerTimeout; only an incomplete peer is dropped for time.
    if (Read(peer, paths) || now - peer.since > kPeerTimeout) {
      close(peer.fd);
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return paths;
}

bool ShellOpenListener::Read(Peer& peer, std::vector<std::string>& paths) {
  char buffer[1024];
  for (;;) {
    // MSG_DONTWAIT keeps each read non-blocking whatever the socket's own flags are. The loop
    // drains everything available now.
    const ssize_t n = recv(peer.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n > 0) {
      // The size is checked before appending, so received never exceeds kMaxShellOpenMessage. With
      // 4150 bytes held, a 1024-byte read exceeds 4160 and ends the peer.
      if (peer.received.size() + static_cast<size_t>(n) > kMaxShellOpenMessage) return true;
      peer.received.append(buffer, static_cast<size_t>(n));
      // Anything but the start of an open command ends the exchange now.
      const size_t start = std::min(peer.received.size(), kPrefix.size());
      if (peer.received.compare(0, start, kPrefix.substr(0, start)) != 0) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing more is available yet, so the peer stays for the next Service call.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    break;  // the peer has sent everything, or the connection broke
  }
  // This is reached only at end of stream or on an error. The whole buffer must be one command, so
  // any byte after the suffix makes parsing fail.
  std::optional<std::string> path = ParseShellOpenCommand(peer.received);
  if (!path) return true;
  // Taken only when the answer reaches the peer: one that has given up
  // waiting opens the file itself.
  if (send(peer.fd, &kTaken, 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1) paths.push_back(std::move(*path));
  return true;
}

bool SendShellOpenCommand(const std::string& socketPath, const std::string& path,
                          std::chrono::milliseconds timeout) {
  const std::string message = FormatShellOpenCommand(path);
  sockaddr_un address;
  // The message is checked with the same cap and parser the listener applies. A path that could
  // never be taken (empty, holding NUL, or too long) fails here without connecting.
  if (message.size() > kMaxShellOpenMessage || !ParseShellOpenCommand(message) ||
      !SocketAddress(socketPath, address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // One deadline covers the connect, the sending and the answer together.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool taken = false;
  // A non-blocking connect on a Unix socket gives EAGAIN when the listener's backlog is full. The
  // code then waits for the socket to become writable before sending.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
      (errno == EAGAIN && WaitFor(fd, POLLOUT, deadline))) {
    size_t sent = 0;
    // Each send waits for room first. EAGAIN and EINTR retry; any other error stops sending with
    // the message incomplete, and then no answer is awaited.
    while (sent < message.size() && WaitFor(fd, POLLOUT, deadline)) {
      const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
    }
    char answer = 0;
    // Shutting the write side gives the listener's recv an end of stream. That is what makes its
    // Read parse the message and reply.
    if (sent == message.size() && shutdown(fd, SHUT_WR) == 0 && WaitFor(fd, POLLIN, deadline)) {
      // Only the exact answer byte counts. A closed connection (recv returns 0) or any other byte
      // means the path was not taken.
      taken = recv(fd, &answer, 1, 0) == 1 && answer == kTaken;
    }
  }
  close(fd);
  return taken;
}
