// A headless progress bar and status window that record the messages they get.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <platcore/CProgressCtrl.h>
#include <platcore/window.h>

namespace spy {

struct Message {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  // Copied while the message is handled, because the pointer in lp belongs to the sender and may
  // not outlive the call.
  std::string text;  // of WM_SETTEXT
};

class Recorder;

// Maps each live window to its recorder without owning it. Hold registryLock() during any access.
inline std::map<HWND, Recorder*>& registry() {
  static std::map<HWND, Recorder*> m;
  return m;
}
inline std::mutex& registryLock() {
  static std::mutex m;
  return m;
}

class Recorder {
public:
  std::vector<Message> messages;
  std::function<void(const Message&)> onMessage;

  std::vector<int> positions() const {
    std::vector<int> out;
    for (auto& m : messages)
      if (m.msg == PBM_SETPOS) out.push_back((int)m.wp);
    return out;
  }
  // (low, high) of every PBM_SETRANGE.
  std::vector<std::pair<int, int>> ranges() const {
    std::vector<std::pair<int, int>> out;
    // The message packs both limits into lp, 16 bits each, low limit in the low word.
    for (auto& m : messages)
      if (m.msg == PBM_SETRANGE) out.emplace_back((int)LOWORD(m.lp), (int)HIWORD(m.lp));
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (auto& m : messages)
      if (m.msg == WM_SETTEXT) out.push_back(m.text);
    return out;
  }
  void clear() { messages.clear(); }

  // The lock covers only the lookup. It is not recursive, so a callback that creates or destroys
  // another recorder would deadlock if it were still held. Messages that arrive before enlist find
  // no entry and get just the default handling.
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Recorder* r = nullptr;
    {
      std::lock_guard<std::mutex> g(registryLock());
      auto it = registry().find(h);
      if (it != registry().end()) r = it->second;
    }
    if (r && (msg == PBM_SETPOS || msg == PBM_SETRANGE || msg == WM_SETTEXT)) {
      Message m{msg, wp, lp, msg == WM_SETTEXT && lp ? std::string((const char*)lp) : std::string()};
      r->messages.push_back(m);
      // The callback gets the local copy, so it may call clear() without losing its argument.
      if (r->onMessage) r->onMessage(m);
    }
    return DefWindowProc(h, msg, wp, lp);
  }

  static HWND create() {
    // The static initialiser registers the window class once, however many windows follow.
    static const char* cls = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &Recorder::proc;
      wc.lpszClassName = "TestRecorder";
      RegisterClass(&wc);
      return "TestRecorder";
    }();
    return CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  }

protected:
  void enlist(HWND h) {
    std::lock_guard<std::mutex> g(registryLock());
    registry()[h] = this;
  }
  void leave(HWND h) {
    std::lock_guard<std::mutex> g(registryLock());
    registry().erase(h);
  }
};

// A progress bar whose PBM_* messages are recorded.
class Bar : public CProgressCtrl, public Recorder {
public:
  Bar() {
    HWND h = create();
    enlist(h);
    Attach(h);
  }
  ~Bar() override {
    // The handle is saved first, since the entry is erased by it after the window is gone. The
    // entry must go before this object does, or the map would keep a dangling pointer.
    HWND h = m_hWnd;
    DestroyWindow();
    leave(h);
  }
};

// A status window whose texts are recorded.
class Text : public CWnd, public Recorder {
public:
  Text() {
    HWND h = create();
    enlist(h);
    Attach(h);
  }
  ~Text() override {
    HWND h = m_hWnd;
    DestroyWindow();
    leave(h);
  }
};

}  // namespace spy
