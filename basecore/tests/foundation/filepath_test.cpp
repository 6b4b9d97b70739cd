/*
 * Checks path splitting, generated names, scratch files and the copy function fCopy. Scratch names
 * carry the process id, a tick and a counter, which keeps them distinct and lets a later run
 * recognise those whose process is gone. The copy tests watch the destination, the folder listing
 * and the progress positions together, since a copy that fails or is cancelled must leave the old
 * destination and no extra file. Some tests set faults or a write limit through plat functions and
 * lift them again, because the setting outlives the call it was made for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <platcore/files.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "progress_spy.h"
#include "test_util.h"

namespace foundation_filepath_test {

namespace {

// A recording bar that can raise a cancel flag when it reaches a position.
class RecordingProgress : public spy::Bar {
public:
  // Points at the same flag that fCopy is given; null means the bar only records.
  bool* cancelAt41 = nullptr;
  RecordingProgress() {
    // The handler runs while the copy is under way and keeps a pointer to this object, so the bar
    // must not be copied or moved to another place.
    onMessage = [this](const spy::Message& m) {
      if (cancelAt41 && m.msg == PBM_SETPOS && m.wp == 41) *cancelAt41 = true;
    };
  }
};

std::string pattern(size_t n) {
  std::string s(n, '\0');
  // i * 7 alone would repeat every 256 bytes; the added i / 251 shifts later stretches, so byte 0
  // is 0 but byte 256 is 1. A piece copied twice or to the wrong place therefore shows.
  for (size_t i = 0; i < n; ++i) s[i] = (char)(i * 7 + i / 251);
  return s;
}

// A set is used because a directory listing comes in no fixed order.
std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace

TEST(FilePath, SplitsBothSeparators) {
  struct Case {
    const char* path;
    const char *dir, *name, *ext;
  };
  // The last dot of the last component starts the extension, so the dot in "/data.d/name" does not
  // count and ".hidden" is all extension. A drive such as "C:" belongs to the folder part even
  // without a separator.
  const Case cases[] = {
      {"C:\\data\\a.b.zid", "C:\\data\\", "a.b", ".zid"},
      {"/home/u/data/a.b.zid", "/home/u/data/", "a.b", ".zid"},
      {"a.zid", "", "a", ".zid"},
      {"C:a.zid", "C:", "a", ".zid"},
      {"/data.d/name", "/data.d/", "name", ""},
      {"mixed/dir\\file.fits", "mixed/dir\\", "file", ".fits"},
      {"dir/", "dir/", "", ""},
      {"/", "/", "", ""},
      {"", "", "", ""},
      {"x/.hidden", "x/", "", ".hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(getfPath(c.path), c.dir) << c.path;
    EXPECT_STREQ(getfName(c.path), c.name) << c.path;
    EXPECT_STREQ(getfExt(c.path), c.ext) << c.path;
    // Joined again, the three parts must give the original path: the folder keeps its separator
    // and the extension its dot.
    EXPECT_EQ(getfPath(c.path) + getfName(c.path) + getfExt(c.path), CString(c.path));
  }
}

TEST(FilePath, FirstArgumentOfACommandLine) {
  // Quotes let an argument contain blanks, a backslash before a quote makes it part of the name,
  // and an unclosed quote runs to the end of the line.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"   ", ""},
      {"/data/a.pal", "/data/a.pal"},
      {"  /data/a.pal second", "/data/a.pal"},
      {"\"/data/my maps/a.pal\" more", "/data/my maps/a.pal"},
      {"\"say \\\"hi\\\".pal\"", "say \"hi\".pal"},
      {"\"unclosed name", "unclosed name"},
  };
  for (const auto& [line, first] : cases) EXPECT_STREQ(FirstArgument(line), first) << line;
}

TEST(FilePath, ProgramFolderAndExistence) {
  CString exe = getExePath();
  ASSERT_FALSE(exe.IsEmpty());
  // The closing slash lets callers append a file name directly, as the next check does.
  EXPECT_EQ(exe[exe.GetLength() - 1], '/');
  EXPECT_TRUE(IsFileExists(exe + "basecore_tests")) << exe.GetString();
  EXPECT_TRUE(IsFileExists(exe)) << "folders count";
  TempDir dir;
  EXPECT_FALSE(IsFileExists(dir.path("none").c_str()));
}

TEST(FilePath, DatedName) {
  CString n = GetNameAsDT();
  ASSERT_EQ(n.GetLength(), 15) << n.GetString();
  EXPECT_EQ(n[8], '_');
  // The name starts with day, month and four-digit year; the six characters after the underscore
  // are not examined.
  int day = atoi(n.Left(2)), month = atoi(n.Mid(2, 2)), year = atoi(n.Mid(4, 4));
  EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2024) << n.GetString();
}

// Within one tick the counter counts up from 0; a new tick starts again at 0; all names differ.
TEST(FilePath, ScratchNamesCountWithinATick) {
  const CString prefix(std::to_string(getpid()));
  std::set<std::string> seen;
  // Still empty for the first name, which therefore counts as a new tick and must carry the
  // counter 0.
  CString prevTick;
  int prevCounter = -1, repeats = 0;
  for (int i = 0; i < 2000; ++i) {
    CString n = GetTempFileNameA();
    ASSERT_EQ(n.Right(4), CString(".$$$"));
    ASSERT_TRUE(seen.insert(n.str()).second) << n.GetString();
    int a = n.Find('_'), b = n.Find('_', a + 1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(n.Left(a), prefix);
    CString tick = n.Mid(a + 1, b - a - 1);
    // atoi stops at the dot, so the extension does not disturb the number.
    int counter = atoi(n.Mid(b + 1));
    if (tick == prevTick) {
      ASSERT_EQ(counter, prevCounter + 1) << n.GetString();
      ++repeats;
    } else {
      ASSERT_EQ(counter, 0) << n.GetString();
    }
    prevTick = tick;
    prevCounter = counter;
  }
  // Without a repeated tick the counting branch would never have run and the test would prove
  // nothing about it.
  EXPECT_GT(repeats, 0) << "2000 names in distinct milliseconds";
}

TEST(FilePath, ScratchFileIsNewAndBesideTheOutput) {
  TempDir dir;
  AFile f;
  CString p;
  ASSERT_EQ(OpenScratchFile(dir.path("out.zid").c_str(), f, p), 1);
  // The scratch file must lie in the folder of the output, so a missing folder makes the call
  // fail, as checked below.
  EXPECT_EQ(getfPath(p), CString((dir.dir() + "/").c_str()));
  EXPECT_EQ(f.Write("x", 1), 1);
  f.Close();
  AFile g;
  EXPECT_EQ(OpenScratchFile(dir.path("missing/out.zid").c_str(), g, p), 0);
}

// A scratch file that a killed run left (its process gone) is removed when the next one is made beside it; a
// refused create keeps the system's reason, which the write watch and its text tell.
TEST(FilePath, TheNextScratchFileRemovesAKilledRunsAndAFailureTellsWhy) {
  TempDir dir;
  const pid_t child = fork();
  // The child exists only to supply a process id that is no longer in use; _exit ends it without
  // running the exit handlers inherited from the test program.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child remains in the process table and its id would still
  // look alive.
  waitpid(child, nullptr, 0);
  const std::string left = dir.path(std::to_string((long)child) + "_4242_0.$$$");
  writeAll(left, "half a file");
  AFile f;
  CString p;
  ASSERT_EQ(OpenScratchFile(dir.path("out.zid").c_str(), f, p), 1);
  f.Close();
  EXPECT_FALSE(std::filesystem::exists(left));
  // getfName removes the extension, so it is put back to match the listing; nothing but the new
  // scratch file may remain.
  EXPECT_EQ(filesIn(dir.dir()), std::set<std::string>{getfName(p).str() + ".$$$"});

  // Created before the fault, so that it can pick up the failure that follows.
  const AWriteWatch watch;
  EXPECT_EQ(watch.Error(), 0);
  plat::setFileFault(plat::kFaultCreate, 1, EROFS);
  // Cleared so that the value checked afterwards comes from this call.
  errno = 0;
  AFile g;
  EXPECT_EQ(OpenScratchFile(dir.path("out.zid").c_str(), g, p), 0);
  EXPECT_EQ(errno, EROFS);
  plat::clearFileFaults();
  EXPECT_EQ(watch.Error(), EROFS);
  EXPECT_STREQ(WriteFailureText(dir.path("out.zid").c_str(), watch.Error()).GetString(),
               ("Can`t write file: " + dir.path("out.zid") + " (Read-only file system)").c_str());
  // With error 0 there is no reason to give, so the brackets are left out.
  EXPECT_STREQ(WriteFailureText("a.zid", 0).GetString(), "Can`t write file: a.zid");
}

TEST(FCopy, CopiesInPiecesWithProgress) {
  TempDir dir;
  const std::string src = dir.path("src.bin"), dst = dir.path("dst.bin");
  const std::string data = pattern(20000);
  writeAll(src, data);
  writeAll(dst, "old contents");
  RecordingProgress bar;
  bool cancel = false;
  ASSERT_TRUE(fCopy(src.c_str(), dst.c_str(), &cancel, &bar));
  EXPECT_EQ(readAll(dst), data);
  // The positions are percentages and fit pieces of 8192 bytes: 8192 of 20000 is 40.96, rounded to
  // 41, and 16384 is 81.92, rounded to 82.
  EXPECT_EQ(bar.positions(), (std::vector<int>{0, 41, 82}));
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"src.bin", "dst.bin"})) << "no scratch left";

  // Short and empty files, no flag and no bar; onto itself.
  writeAll(src, "abc");
  ASSERT_TRUE(fCopy(src.c_str(), dst.c_str(), nullptr, nullptr));
  EXPECT_EQ(readAll(dst), "abc");
  writeAll(src, "");
  ASSERT_TRUE(fCopy(src.c_str(), dst.c_str(), nullptr, &bar));
  EXPECT_TRUE(std::filesystem::exists(dst));
  EXPECT_EQ(readAll(dst), "");
  writeAll(src, data);
  // Copying a file onto itself must succeed and keep the data, not empty the file by opening it
  // for output.
  ASSERT_TRUE(fCopy(src.c_str(), src.c_str(), nullptr, nullptr));
  EXPECT_EQ(readAll(src), data);
}

// A cancelled or failed copy leaves the destination as it was and no scratch file behind.
TEST(FCopy, CancelAndFailureKeepTheDestination) {
  TempDir dir;
  const std::string src = dir.path("src.bin"), dst = dir.path("dst.bin");
  writeAll(src, pattern(20000));
  writeAll(dst, "old contents");
  const std::set<std::string> before{"src.bin", "dst.bin"};

  bool cancel = true;
  RecordingProgress bar;
  EXPECT_FALSE(fCopy(src.c_str(), dst.c_str(), &cancel, &bar));
  // With the flag already set the copy stops before it reports even position 0.
  EXPECT_TRUE(bar.positions().empty());
  EXPECT_EQ(readAll(dst), "old contents");

  cancel = false;
  // The bar raises the flag at 41, after the first piece, so position 82 must not follow.
  bar.cancelAt41 = &cancel;
  EXPECT_FALSE(fCopy(src.c_str(), dst.c_str(), &cancel, &bar)) << "cancelled during the copy";
  EXPECT_EQ(bar.positions(), (std::vector<int>{0, 41}));
  EXPECT_EQ(readAll(dst), "old contents");
  EXPECT_EQ(filesIn(dir.dir()), before);

  // A cancelled copy to a new name creates nothing.
  cancel = true;
  EXPECT_FALSE(fCopy(src.c_str(), dir.path("new.bin").c_str(), &cancel, nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir.path("new.bin")));

  // Half of the 20000 bytes fit, so the write fails midway. The limit is lifted right after the
  // call, before anything else writes, which is why the result is kept in a variable.
  plat::setWriteBudget(10000);
  bool ok = fCopy(src.c_str(), dst.c_str(), nullptr, nullptr);
  plat::setWriteBudget(-1);
  EXPECT_FALSE(ok) << "disk full";
  EXPECT_EQ(readAll(dst), "old contents");
  EXPECT_EQ(filesIn(dir.dir()), before);

  EXPECT_FALSE(fCopy(dir.path("missing").c_str(), dst.c_str(), nullptr, nullptr));
  EXPECT_FALSE(fCopy(src.c_str(), dir.path("no/such/folder/x").c_str(), nullptr, nullptr));
  EXPECT_EQ(readAll(dst), "old contents");
  EXPECT_EQ(filesIn(dir.dir()), before);
}

}  // namespace foundation_filepath_test
