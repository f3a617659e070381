#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/shell_open.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

class ShellOpenChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-channel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    socket_ = folder_ + "/shell-open";
    ASSERT_TRUE(listener_.Listen(socket_));
  }
  void TearDown() override {
    for (int fd : peers_) close(fd);
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // A raw peer that sends `bytes` and keeps its connection open.
  int Peer(const std::string& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_.c_str());
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;  // the listener stopped reading: it dropped us
      sent += static_cast<size_t>(n);
    }
    peers_.push_back(fd);
    return fd;
  }

  // Whether the listener has closed `fd`'s connection.
  static bool Dropped(int fd) {
    char byte;
    const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }

  // A hand-over from another thread, served here until it is answered.
  std::vector<std::string> HandOver(const std::string& path, bool& taken) {
    auto sender = std::async(std::launch::async, [&] { return SendShellOpenCommand(socket_, path, 5s); });
    std::vector<std::string> paths;
    while (sender.wait_for(10ms) != std::future_status::ready) {
      for (std::string& p : listener_.Service()) paths.push_back(std::move(p));
    }
    taken = sender.get();
    return paths;
  }

  std::string folder_;
  std::string socket_;
  ShellOpenListener listener_;
  std::vector<int> peers_;
};

}  // namespace

TEST_F(ShellOpenChannel, AHandOverReachesTheListenerAndIsAnswered) {
  bool taken = false;
  EXPECT_EQ(HandOver("/a b/c.orvane", taken), std::vector<std::string>{"/a b/c.orvane"});
  EXPECT_TRUE(taken);
  EXPECT_EQ(listener_.PeerCount(), 0u);
}

TEST_F(ShellOpenChannel, PeersThatBreakTheProtocolAreDroppedWithoutHoldingUpTheNextHandOver) {
  // An IPC header announcing a 4 GB topic, as the toolkit's own protocol
  // would read it; a message past the cap; a complete text that is no open
  // command.
  const int header = Peer(std::string("\x01\xff\xff\xff\xff\x00\x00\x00\x00", 9));
  const int endless = Peer("[open(\"/" + std::string(2 * kMaxShellOpenMessage, 'a'));
  const int other = Peer("[close(\"/a\")]");
  shutdown(other, SHUT_WR);
  // Peers that stop half-way or send nothing hold a place until their time
  // runs out.
  const int halfway = Peer("[open(\"/half");
  const int silent = Peer("");

  const auto start = Clock::now();
  EXPECT_TRUE(listener_.Service().empty());
  EXPECT_LT(Clock::now() - start, 100ms);
  for (int fd : {header, endless, other}) EXPECT_TRUE(Dropped(fd)) << fd;
  for (int fd : {halfway, silent}) EXPECT_FALSE(Dropped(fd)) << fd;

  bool taken = false;
  EXPECT_EQ(HandOver("/next.orvane", taken), std::vector<std::string>{"/next.orvane"});
  EXPECT_TRUE(taken);

  EXPECT_TRUE(listener_.Service(Clock::now() + ShellOpenListener::kPeerTimeout + 1s).empty());
  for (int fd : {halfway, silent}) EXPECT_TRUE(Dropped(fd)) << fd;
  EXPECT_EQ(listener_.PeerCount(), 0u);
}

TEST_F(ShellOpenChannel, PeersBeyondTheLimitAreTurnedAway) {
  std::vector<int> waiting;
  for (size_t i = 0; i < ShellOpenListener::kMaxPeers; ++i) waiting.push_back(Peer(""));
  const int extra = Peer("");
  listener_.Service();
  EXPECT_EQ(listener_.PeerCount(), ShellOpenListener::kMaxPeers);
  EXPECT_TRUE(Dropped(extra));
  for (int fd : waiting) EXPECT_FALSE(Dropped(fd));
}

TEST_F(ShellOpenChannel, APathIsTakenOnlyWhenTheAnswerReachesThePeer) {
  // No one serves the listener within the sender's time: the second start
  // opens the file itself, and the running instance must not open it too.
  EXPECT_FALSE(SendShellOpenCommand(socket_, "/late.orvane", 200ms));
  EXPECT_TRUE(listener_.Service().empty());
  // Too long for a message: refused before anything is sent.
  EXPECT_FALSE(SendShellOpenCommand(socket_, "/" + std::string(kMaxShellOpenMessage, 'a'), 200ms));
  EXPECT_FALSE(SendShellOpenCommand(folder_ + "/nobody", "/a.orvane", 200ms));
}
