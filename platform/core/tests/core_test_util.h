// Helpers for the core tests: a spy window class that records what reaches it, and bounded pumping.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platcore/msgqueue.h"
#include "platcore/threads.h"
#include "platcore/window.h"

struct SpyRecord {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  DWORD thread;
};

class SpyLog {
public:
  static SpyLog& get() {
    static SpyLog s;
    return s;
  }
  void add(const SpyRecord& r) {
    std::lock_guard<std::mutex> g(m_);
    all_.push_back(r);
  }
  std::vector<SpyRecord> all() const {
    std::lock_guard<std::mutex> g(m_);
    return all_;
  }
  // Messages of the given window, in arrival order, without the bookkeeping ones.
  std::vector<UINT> messagesOf(HWND h) const {
    std::lock_guard<std::mutex> g(m_);
    std::vector<UINT> out;
    for (auto& r : all_)
      if (r.hwnd == h) out.push_back(r.msg);
    return out;
  }
  std::vector<SpyRecord> withMessage(UINT msg) const {
    std::lock_guard<std::mutex> g(m_);
    std::vector<SpyRecord> out;
    for (auto& r : all_)
      if (r.msg == msg) out.push_back(r);
    return out;
  }
  void clear() {
    std::lock_guard<std::mutex> g(m_);
    all_.clear();
  }

private:
  mutable std::mutex m_;
  std::vector<SpyRecord> all_;
};

// Records every message; WM_USER+1 answers wParam * 2; other messages take the default.
inline LRESULT spyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  SpyLog::get().add(SpyRecord{h, msg, wp, lp, GetCurrentThreadId()});
  if (msg == WM_USER + 1) return (LRESULT)(wp * 2);
  return DefWindowProc(h, msg, wp, lp);
}

inline const char* spyClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = spyProc;
    wc.lpszClassName = "TestSpy";
    RegisterClass(&wc);
    return "TestSpy";
  }();
  return name;
}

inline HWND makeSpy(HWND parent = nullptr, int id = 0, const char* text = "spy") {
  DWORD style = parent ? WS_CHILD : WS_POPUP;
  return CreateWindowEx(0, spyClass(), text, style, 0, 0, 100, 50, parent, (HMENU)(UINT_PTR)id, nullptr, nullptr);
}

// Pumps the calling thread's queue until cond holds or timeoutMs passed; returns cond().
inline bool pumpUntil(const std::function<bool()>& cond, DWORD timeoutMs = 10000) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    if (cond()) return true;
    if (GetTickCount() - start > timeoutMs) return cond();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}
