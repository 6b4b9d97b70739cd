// Named mutexes, program starts, addresses and dialogs through their hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platcore/CMutex.h"
#include "platcore/CSingleLock.h"
#include "platcore/UiScript.h"
#include "platcore/files.h"
#include "platcore/paths.h"
#include "platcore/uihooks.h"

namespace services_test {

namespace {

// System services are checked here without real dialogs or browsers: a UiScript supplies the
// answers and records the calls. The mutex test runs a second thread that takes a named mutex, and
// two events in this struct fix the order of both threads. That thread holds the mutex from the
// signal of the first event until the second is set. The struct lives on the stack of the test, so
// the test must wait for the thread before it goes out of scope. The remaining tests start a real
// program and check program paths and the command line.
struct Holder {
  HANDLE taken = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  bool leaveOwned = false;
  ~Holder() {
    CloseHandle(taken);
    CloseHandle(release);
  }
};

// The event is set after Lock has returned, so whoever waits for it knows that the mutex is held.
// With leaveOwned the thread ends as the owner, which is what makes the mutex abandoned.
DWORD holdMutex(LPVOID p) {
  auto* h = static_cast<Holder*>(p);
  CMutex m(FALSE, "Test.MapFiles");
  m.Lock();
  SetEvent(h->taken);
  WaitForSingleObject(h->release, 10000);
  if (!h->leaveOwned) m.Unlock();
  return 0;
}

TEST(NamedMutex, SharedByNameWithBoundedWaitsAndAbandonment) {
  Holder h;
  HANDLE t = CreateThread(nullptr, 0, holdMutex, &h, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(h.taken, 10000), WAIT_OBJECT_0);
  // The same name opens the mutex that the thread already holds. The last error tells this apart
  // from a new one, so it is read before another call can change it.
  CMutex same(FALSE, "Test.MapFiles");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  {
    CSingleLock lock(&same);
    EXPECT_FALSE(lock.Lock(20));  // held by the other thread: the bounded wait gives up
  }
  SetEvent(h.release);
  {
    // This lock waits without a limit, until the thread has seen the release event and unlocked.
    CSingleLock lock(&same, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    // The second acquisition needs its own release; the lock object gives back just the first.
    EXPECT_EQ(WaitForSingleObject(same, 0), WAIT_OBJECT_0);  // recursive for its owner
    ReleaseMutex(same);
  }
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);

  Holder h2;
  h2.leaveOwned = true;
  // Released in advance, the thread takes the mutex and ends at once without a further signal.
  SetEvent(h2.release);
  t = CreateThread(nullptr, 0, holdMutex, &h2, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  CloseHandle(t);
  // An abandoned wait still passes ownership on, which is why the first Unlock succeeds and the
  // second fails.
  EXPECT_EQ(WaitForSingleObject(same, 1000), WAIT_ABANDONED_0);  // its owner ended holding it
  EXPECT_TRUE(same.Unlock());
  EXPECT_FALSE(same.Unlock());  // not the owner any more
}

TEST(Services, ScriptedStartsDialogsAndAddresses) {
  plat::UiScript ui;
  // Answers are used up in order, and the null one stands for a cancelled dialog.
  ui.answerFileDialogs({"/data/a.zid", nullptr});
  ui.answerFolderDialogs({"/work"});
  EXPECT_TRUE(plat::StartProgram("huetool.exe", {"/data/my palette.pal"}));
  auto starts = ui.programStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, plat::ProgramFolder() + "huetool");  // beside the running program, no ".exe"
  ASSERT_EQ(starts[0].args.size(), 1u);
  EXPECT_STREQ(starts[0].args[0], "/data/my palette.pal");  // one argument, blanks and all

  // Other schemes and an address with a blank are turned down before the hook: five calls leave
  // one recorded opening. The scheme is compared without regard to case.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "http://a b"})
    EXPECT_FALSE(plat::OpenUrl(bad)) << bad;
  EXPECT_TRUE(plat::OpenUrl("HTTPS://example.org/docs"));
  EXPECT_EQ(ui.urlOpens().size(), 1u);

  plat::FileDialogCall open;
  open.filter = "ZID files (*.ZID)|*.zid|All files (*.*)|*.*||";
  EXPECT_TRUE(plat::FileDialog(open));
  ASSERT_EQ(open.chosen.size(), 1u);
  EXPECT_STREQ(open.chosen[0], "/data/a.zid");
  plat::FileDialogCall cancelled;
  EXPECT_FALSE(plat::FileDialog(cancelled));
  EXPECT_TRUE(cancelled.chosen.empty());
  plat::FolderDialogCall folder;
  EXPECT_TRUE(plat::FolderDialog(folder));
  EXPECT_STREQ(folder.chosen, "/work");
  EXPECT_EQ(ui.fileDialogs().size(), 2u);
}

TEST(Services, AProgramStartsOnAnArgumentVector) {
  const char* touch = "/usr/bin/touch";
  if (!plat::fileExists(touch)) GTEST_SKIP() << "no " << touch;
  char tmpl[] = "/tmp/platcore-start-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  // A shell would split this name at the blanks and act on the semicolon and the parentheses. A
  // file with exactly this name shows that the argument was passed on unchanged.
  std::string target = dir + "/name with blanks; and $(no shell)";
  ASSERT_TRUE(plat::StartProgram(touch, {CString(target.c_str())}));
  // Starting does not wait for the program to finish, so the test polls for the file for at most
  // ten seconds.
  DWORD start = GetTickCount();
  while (!plat::fileExists(target.c_str()) && GetTickCount() - start < 10000) Sleep(5);
  EXPECT_TRUE(plat::fileExists(target.c_str()));
  EXPECT_FALSE(plat::StartProgram("/nonexistent/program", {}));
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST(Services, ProgramPathAndCommandLine) {
  char buf[4096];
  DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(CString(buf), plat::ProgramPath());
  EXPECT_EQ(plat::ProgramFolder().Right(1), "/");
  char tiny[5];
  // Five bytes hold four characters and the terminator; the path is cut and the count leaves out
  // the terminator.
  EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof tiny), 4u);
  EXPECT_EQ(strlen(tiny), 4u);
  // The first argument is replaced by the full program path. An argument with a blank gets quotes,
  // so "a b" is quoted and c is not.
  const char* argv[] = {"prog", "a b", "c"};
  plat::SetCommandLine(3, argv);
  CString line = GetCommandLine();
  EXPECT_EQ(line, "\"" + plat::ProgramPath() + "\" \"a b\" c");
}

}  // namespace

}  // namespace services_test
