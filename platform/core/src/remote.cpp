// Local-socket listeners of published windows, and proxies of windows in other processes.
#include "platcore/remote.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platcore/messages.h"
#include "platcore/msgqueue.h"
#include "platcore/paths.h"
#include "platcore/window.h"

namespace {

// What travels: the message and its two parameters, little-endian as the machine's.
struct Packet {
  // Holds a UINT widened to 64 bits, so the packet is three equal fields, 24 bytes. Both ends must
  // agree on this layout, as no length or version is sent.
  int64_t message;
  // Carried as a plain number. A pointer in either parameter would mean nothing in the receiving
  // process.
  int64_t wParam;
  int64_t lParam;
};

// Returns the folder with a trailing slash, or an empty text when there is none to use.
std::string socketFolder() {
  const char* x = getenv("XDG_RUNTIME_DIR");
  if (x && *x) {
    std::string folder = plat::RuntimeFolder().str();
    return plat::MakeFolders(folder.c_str()) ? folder : std::string();
  }
  // a folder of the user's own in /tmp, refused when someone else owns it
  std::string dir = "/tmp/vlbisuite-" + std::to_string((unsigned)getuid());
  // The result is ignored because the folder may already exist; the check that follows decides.
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  // lstat does not follow a symbolic link, so a link fails the directory test. Permission bits for
  // group or others also rule the folder out.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077)) return {};
  return dir + "/";
}

bool fillAddress(const CString& path, sockaddr_un& a) {
  memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  // The path must be shorter than the field so that a zero from the memset remains as its end.
  if (path.IsEmpty() || (size_t)path.GetLength() >= sizeof a.sun_path) return false;
  memcpy(a.sun_path, path.GetString(), (size_t)path.GetLength());
  return true;
}

// Returns a descriptor the caller must close, or -1; an empty path also ends up as -1.
int connectTo(const CString& path) {
  sockaddr_un a;
  if (!fillAddress(path, a)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Compares the user the kernel recorded for the other end with our own.
bool samePeer(int fd) {
  ucred c{};
  socklen_t n = sizeof c;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &c, &n) == 0 && c.uid == getuid();
}

// Reads the whole packet, waiting at most a second for it.
bool readPacket(int fd, Packet& p) {
  char* at = reinterpret_cast<char*>(&p);
  size_t got = 0;
  while (got < sizeof p) {
    pollfd q{fd, POLLIN, 0};
    // The second applies to each wait; a packet arriving in pieces restarts it.
    if (poll(&q, 1, 1000) <= 0) return false;
    ssize_t n = read(fd, at + got, sizeof p - got);
    // Zero means the other end closed early, as FindRemoteWindow does when it only tests for a
    // listener.
    if (n <= 0) return false;
    got += (size_t)n;
  }
  return true;
}

// Serves one published window from its own thread, one packet per connection. The fields the
// thread reads are filled in before it starts, because it reads them without a lock.
struct Listener {
  HWND hwnd = nullptr;
  // Message numbers that may be delivered; others are dropped silently.
  std::vector<UINT> messages;
  CString path;
  int fd = -1;
  // A pipe whose only use is to end the endless poll in run().
  int wake[2] = {-1, -1};
  std::thread thread;

  void run() {
    for (;;) {
      pollfd q[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (poll(q, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (q[1].revents) return;
      if (!(q[0].revents & POLLIN)) continue;
      int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      Packet p{};
      if (samePeer(c) && readPacket(c, p)) deliver(p);
      close(c);
    }
  }
  void deliver(const Packet& p) {
    if (std::find(messages.begin(), messages.end(), (UINT)p.message) == messages.end()) return;
    // Posted rather than sent, so the listener thread doesn't wait for the window to handle it and
    // no result goes back.
    if (IsWindow(hwnd)) PostMessage(hwnd, (UINT)p.message, (WPARAM)p.wParam, (LPARAM)p.lParam);
  }
  // The order matters: wake the thread, join it, and only then close the descriptors it polls. The
  // checks let it work on a listener that was only partly set up.
  void stop() {
    if (wake[1] >= 0) {
      char b = 1;
      (void)!write(wake[1], &b, 1);
    }
    if (thread.joinable()) thread.join();
    if (fd >= 0) close(fd);
    for (int& w : wake)
      if (w >= 0) close(w), w = -1;
    if (!path.IsEmpty()) unlink(path);
    fd = -1;
  }
};

// The mutex guards the three maps. The two proxy maps mirror each other and must change together.
struct Remotes {
  std::mutex m;
  // Held by pointer because each thread keeps the address of its Listener, which must not move.
  std::map<HWND, std::unique_ptr<Listener>> listeners;
  std::map<std::string, HWND> proxies;  // socket path to the proxy window
  std::map<HWND, CString> proxyPaths;
  ~Remotes() {
    // Threads must be joined here; destroying a std::thread that is still joinable ends the
    // program.
    for (auto& [h, l] : listeners) l->stop();
  }
};
Remotes& remotes() {
  static Remotes s;
  return s;
}

// A proxy passes the application's messages on; the rest are its own.
LRESULT proxyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER && msg < 0xC000) {
    CString path;
    {
      // Held only while the path is copied, so the connect and write below don't block other users
      // of the maps.
      std::lock_guard<std::mutex> g(remotes().m);
      auto it = remotes().proxyPaths.find(h);
      if (it != remotes().proxyPaths.end()) path = it->second;
    }
    int fd = connectTo(path);
    if (fd < 0) return 0;
    Packet p{(int64_t)msg, (int64_t)wp, (int64_t)lp};
    bool ok = write(fd, &p, sizeof p) == (ssize_t)sizeof p;
    close(fd);
    // 1 means the packet was written to the socket, not that the window has handled it.
    return ok ? 1 : 0;
  }
  if (msg == WM_NCDESTROY) {
    std::lock_guard<std::mutex> g(remotes().m);
    auto it = remotes().proxyPaths.find(h);
    if (it != remotes().proxyPaths.end()) {
      // Must come first, because the key it uses lives in the entry erased next.
      remotes().proxies.erase(it->second.str());
      remotes().proxyPaths.erase(it);
    }
  }
  return DefWindowProc(h, msg, wp, lp);
}

const char* proxyClass() {
  // The static initialiser registers the class once, on the first call, even with several threads.
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = proxyProc;
    wc.lpszClassName = "#RemoteWindow";
    RegisterClass(&wc);
    return "#RemoteWindow";
  }();
  return name;
}

}  // namespace

CString plat::WindowSocketPath(const char* className) {
  std::string folder = socketFolder();
  if (folder.empty() || !className || !*className) return CString();
  std::string name = className;
  // Keeps the name a single path component: "My/App" gives "window-My_App.sock".
  for (char& c : name)
    if (c == '/' || c == '\\' || (unsigned char)c < 32) c = '_';
  std::string path = folder + "window-" + name + ".sock";
  // Too long a path is refused, not cut, since a cut one could coincide with another window's.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return CString();
  return CString(path.c_str());
}

bool plat::PublishWindow(HWND hwnd, std::initializer_list<UINT> messages) {
  if (!IsWindow(hwnd)) return false;
  char cls[256] = {0};
  GetClassName(hwnd, cls, sizeof cls);
  CString path = WindowSocketPath(cls);
  sockaddr_un a;
  if (!fillAddress(path, a)) return false;
  auto l = std::make_unique<Listener>();
  l->hwnd = hwnd;
  l->messages.assign(messages.begin(), messages.end());
  l->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (l->fd < 0) return false;
  if (bind(l->fd, (sockaddr*)&a, sizeof a) != 0) {
    // An address in use is tested by connecting: an answer means a live owner, while a refusal
    // lets the leftover socket file be replaced.
    int other = errno == EADDRINUSE ? connectTo(path) : -1;
    if (other >= 0) {  // the class is another live process's
      close(other);
      close(l->fd);
      return false;
    }
    unlink(path);  // left by a process that ended
    if (bind(l->fd, (sockaddr*)&a, sizeof a) != 0) {
      close(l->fd);
      return false;
    }
  }
  // Done before listen(), so nobody can connect until the mode has been narrowed.
  chmod(path, 0600);
  if (listen(l->fd, 8) != 0 || pipe2(l->wake, O_CLOEXEC) != 0) {
    // Set so that stop() also removes the socket file that bind created.
    l->path = path;
    l->stop();
    return false;
  }
  l->path = path;
  // Stays valid after the unique_ptr is moved into the map, since the object itself does not move.
  Listener* raw = l.get();
  l->thread = std::thread([raw] { raw->run(); });
  std::lock_guard<std::mutex> g(remotes().m);
  if (auto it = remotes().listeners.find(hwnd); it != remotes().listeners.end()) it->second->stop();
  remotes().listeners[hwnd] = std::move(l);
  return true;
}

void plat::UnpublishWindow(HWND hwnd) {
  std::unique_ptr<Listener> l;
  {
    std::lock_guard<std::mutex> g(remotes().m);
    auto it = remotes().listeners.find(hwnd);
    if (it == remotes().listeners.end()) return;
    // Taken out under the lock but stopped after it, so joining the thread doesn't hold up the
    // other functions.
    l = std::move(it->second);
    remotes().listeners.erase(it);
  }
  l->stop();
}

HWND plat::FindRemoteWindow(const char* className) {
  CString path = WindowSocketPath(className);
  if (path.IsEmpty()) return nullptr;
  {
    std::lock_guard<std::mutex> g(remotes().m);
    for (auto& [h, l] : remotes().listeners)
      if (l->path == path) return nullptr;  // our own window, which FindWindow sees directly
    auto it = remotes().proxies.find(path.str());
    // A proxy is reused while its window exists, so repeated searches don't create more.
    if (it != remotes().proxies.end() && IsWindow(it->second)) return it->second;
  }
  int fd = connectTo(path);
  if (fd < 0) return nullptr;
  close(fd);  // someone listens; the connection without a packet is dropped by the listener
  // Created without the mutex held, because proxyProc locks it for some messages and it is not
  // recursive.
  HWND h = CreateWindowEx(0, proxyClass(), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!h) return nullptr;
  std::lock_guard<std::mutex> g(remotes().m);
  remotes().proxies[path.str()] = h;
  remotes().proxyPaths[h] = path;
  return h;
}
