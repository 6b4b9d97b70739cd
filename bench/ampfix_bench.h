// What ampfix's benchmarks share: a task's plain work (the file copied record by record through the task
// files) as their baseline, and a timed run.
#pragma once
#include <chrono>
#include <cstdlib>

#include <platcore/CWinApp.h>
#include <platgui/application.h>

#include <zid/AUVXFile.h>
#include <zid/AWork2ZID.h>

#include "tasks/TaskFiles.h"

namespace ampfixbench {

// The input copied record by record into out; 1 on success.
inline int Copy(const CString& in, const CString& out) {
  AUVXFile fi, fo;
  if (!OpenTaskFiles(in, out, fi, fo)) return 0;
  int stop = 0;
  AWork2ZID copy(&fi, &fo, nullptr, &stop);
  return copy.Run() && fo.Close() ? 1 : 0;
}

// The seconds run took, -1 when it returned false.
template <class Run>
double Timed(Run&& run) {
  auto t0 = std::chrono::steady_clock::now();
  bool ok = run();
  return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : -1.0;
}

// The program's application object and the offscreen GUI, once.
inline void StartGui(const char* name) {
  static bool started = [name] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new CWinApp(name);
    return plat::StartGui();
  }();
  (void)started;
}

}  // namespace ampfixbench
