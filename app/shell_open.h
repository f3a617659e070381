#pragma once
// The single-instance channel: a second start hands the file it was asked
// to open to the instance that runs already. The message is the form of the
// shell's open command, "[open("<path>")]", sent over a Unix socket in a
// folder only the user can reach; the peer then closes its sending side and
// the running instance answers one byte, "1", once it has taken the path.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest message taken: a path of PATH_MAX bytes with the command
// around it fits; anything longer breaks the protocol.
inline constexpr size_t kMaxShellOpenMessage = 4096 + 64;

std::string FormatShellOpenCommand(const std::string& path);

// The path of an "[open("...")]" command; nothing for any other text.
std::optional<std::string> ParseShellOpenCommand(std::string_view command);

// The socket's path: $XDG_RUNTIME_DIR/tavro-orvane/shell-open, or a folder
// of this user's under the temporary folder. The folder is made with mode
// 0700; nothing when no private folder can be had (a folder of that name
// owned by someone else or open to others).
std::optional<std::string> ShellOpenSocketPath();

// The running instance's end. Nothing in it blocks: Service takes what
// peers have sent so far and returns at once, so a peer that sends slowly,
// too much, something else or nothing at all can never hold up the user
// interface, and is dropped.
class ShellOpenListener {
 public:
  // How long a peer may take to send its whole message.
  static constexpr std::chrono::milliseconds kPeerTimeout{5000};
  // Peers served at once; further ones are turned away until one ends.
  static constexpr size_t kMaxPeers = 8;

  ShellOpenListener() = default;
  // Closes every connection and removes the socket unless another
  // instance has taken its place since.
  ~ShellOpenListener();
  ShellOpenListener(const ShellOpenListener&) = delete;
  ShellOpenListener& operator=(const ShellOpenListener&) = delete;

  // Listens on `socketPath`, replacing a socket left there (by an instance
  // that ended, or one that runs: the newest instance serves). False when
  // no socket can be made there.
  bool Listen(const std::string& socketPath);

  // Accepts waiting peers and reads what they have sent, without waiting.
  // Gives the paths of the complete open commands, each answered; drops a
  // peer whose message passes kMaxShellOpenMessage, is not an open command,
  // or is not complete within kPeerTimeout of its connection (`now`).
  std::vector<std::string> Service(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

  size_t PeerCount() const { return peers_.size(); }

 private:
  struct Peer {
    int fd;
    std::string received;
    std::chrono::steady_clock::time_point since;
  };
  // Reads what `peer` has sent; true when the peer is done with (answered
  // or dropped), with a taken path added to `paths`.
  bool Read(Peer& peer, std::vector<std::string>& paths);

  int listenFd_ = -1;
  std::string socketPath_;
  unsigned long socketInode_ = 0;
  std::vector<Peer> peers_;
};

// A second start's end: sends `path` to the instance listening on
// `socketPath` and waits at most `timeout` for its answer. True when the
// running instance took the path; false when none listens, the path is
// too long for a message, or no answer came in time.
bool SendShellOpenCommand(const std::string& socketPath, const std::string& path,
                          std::chrono::milliseconds timeout);
