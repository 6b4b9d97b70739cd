// Published windows take the allowed messages that arrive on their socket; proxies of other processes' windows
// send what is posted to them as three integers.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core_test_util.h"
#include "platcore/remote.h"

namespace remote_test {

namespace {

// These tests exercise both ends of the window socket. In the first, a published spy window
// listens and the test connects as a client; in the second, a bare socket listens and FindWindow
// returns a proxy for it. Both ends exchange this packet of three 64-bit integers, 24 bytes in
// all, over a Unix stream socket whose path depends on the class name. The fixture moves the
// socket directory, so that a test cannot meet windows published elsewhere on the machine.
struct Packet {
  int64_t message, wParam, lParam;
};

class RemoteTest : public ::testing::Test {
protected:
  // The variable must be changed before a socket path is asked for. The process id in the
  // directory name keeps parallel test runs apart.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("remote-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    const char* old = getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    SpyLog::get().clear();
  }
  // A variable that was not set before is removed again, because setting it to an empty string
  // would be a different state.
  void TearDown() override {
    if (had_) setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir_);
  }
  // The address starts zeroed and at most its size less one is copied, so the path stays
  // terminated. The caller owns the returned descriptor; -1 means that nobody listens.
  static int Connect(const CString& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    strncpy(a.sun_path, path, sizeof a.sun_path - 1);
    if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
  // Success means that the bytes were written, not that the window took the message. A smaller
  // byte count sends a truncated packet.
  static bool Send(const CString& path, Packet p, size_t bytes = sizeof(Packet)) {
    int fd = Connect(path);
    if (fd < 0) return false;
    bool ok = write(fd, &p, bytes) == (ssize_t)bytes;
    close(fd);
    return ok;
  }
  std::filesystem::path dir_;
  std::string old_;
  bool had_ = false;
};

TEST_F(RemoteTest, OnlyTheNamedMessagesReachThePublishedWindow) {
  HWND spy = makeSpy();
  ASSERT_TRUE(plat::PublishWindow(spy, {WM_USER + 345}));
  CString path = plat::WindowSocketPath("TestSpy");
  EXPECT_EQ(path.str(), (dir_ / "window-TestSpy.sock").string());
  EXPECT_TRUE(std::filesystem::exists(path.str()));
  EXPECT_FALSE(plat::PublishWindow(makeSpy(), {WM_USER})) << "the class listens already";

  ASSERT_TRUE(Send(path, {WM_CLOSE, 0, 0}));
  ASSERT_TRUE(Send(path, {WM_USER + 200, 0, 0x7fff0000}));
  // Twelve bytes are half a packet, so its message number is complete although the rest is not.
  ASSERT_TRUE(Send(path, {WM_USER + 345, 11, 3}, 12));  // a short packet is dropped
  // The acceptable packet goes last, so that waiting for it gives the refused ones before it time
  // to show up in the log.
  ASSERT_TRUE(Send(path, {WM_USER + 345, 11, 3}));
  ASSERT_TRUE(pumpUntil([&] { return !SpyLog::get().withMessage(WM_USER + 345).empty(); }));
  auto got = SpyLog::get().withMessage(WM_USER + 345);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wp, (WPARAM)11);
  EXPECT_EQ(got[0].lp, (LPARAM)3);
  EXPECT_TRUE(SpyLog::get().withMessage(WM_CLOSE).empty());
  EXPECT_TRUE(SpyLog::get().withMessage(WM_USER + 200).empty());
  EXPECT_TRUE(IsWindow(spy));

  EXPECT_EQ(plat::FindRemoteWindow("TestSpy"), nullptr) << "our own window is no remote one";
  plat::UnpublishWindow(spy);
  EXPECT_FALSE(std::filesystem::exists(path.str()));
  DestroyWindow(spy);
}

// A listener of another process, played here by a bare socket.
TEST_F(RemoteTest, AProxySendsWhatIsPostedToIt) {
  EXPECT_EQ(FindWindow("Elsewhere", nullptr), nullptr) << "nobody listens";
  CString path = plat::WindowSocketPath("Elsewhere");
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  strncpy(a.sun_path, path, sizeof a.sun_path - 1);
  ASSERT_EQ(bind(server, (sockaddr*)&a, sizeof a), 0);
  // FindWindow yields a proxy once something accepts connections at the path, so the socket must
  // be listening before the next call.
  ASSERT_EQ(listen(server, 4), 0);
  HWND proxy = FindWindow("Elsewhere", nullptr);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(FindWindow("Elsewhere", nullptr), proxy) << "one proxy per class";
  // Left in the queue, the connection of the probe would be the one taken by the accept below, and
  // it carries no packet.
  close(accept(server, nullptr, nullptr));  // the probe of FindWindow

  PostMessage(proxy, WM_USER + 345, 5, 9);
  // The condition never holds, so this runs the message loop for the full timeout and lets the
  // posted message go out.
  pumpUntil([] { return false; }, 100);
  int c = accept(server, nullptr, nullptr);
  ASSERT_GE(c, 0);
  Packet p{};
  ASSERT_EQ(read(c, &p, sizeof p), (ssize_t)sizeof p);
  EXPECT_EQ(p.message, (int64_t)(WM_USER + 345));
  EXPECT_EQ(p.wParam, 5);
  EXPECT_EQ(p.lParam, 9);
  close(c);
  close(server);
  DestroyWindow(proxy);
  // Closing a bound Unix socket leaves its file behind.
  unlink(path);
}

}  // namespace

}  // namespace remote_test
