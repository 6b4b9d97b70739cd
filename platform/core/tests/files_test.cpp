// The modes, groups and links of the files that the file layer creates and replaces, and its test faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platcore/files.h"

namespace files_test {

namespace {

namespace fs = std::filesystem;

struct Folder {
  explicit Folder(const fs::path& in = fs::temp_directory_path()) {
    std::string tmpl = (in / "files-test-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  std::string operator/(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

// The umask for one test, restored after it.
struct Umask {
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A scratch file as the suite makes one: created exclusively through the file layer.
bool scratch(const std::string& path, const std::string& text) {
  int fd = plat::fileOpen(path.c_str(), plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive);
  if (fd < 0) return false;
  bool ok = plat::fileWrite(fd, text.data(), text.size()) == (int64_t)text.size();
  return plat::fileClose(fd) == 0 && ok;
}

mode_t modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A group of the user other than the one new files get, or -1.
gid_t otherGroup() {
  gid_t mine = ::getegid();
  if (::geteuid() == 0) return mine == 65534 ? 100 : 65534;
  std::vector<gid_t> groups(256);
  int n = ::getgroups((int)groups.size(), groups.data());
  for (int k = 0; k < n; ++k)
    if (groups[(size_t)k] != mine) return groups[(size_t)k];
  return (gid_t)-1;
}

}  // namespace

TEST(FileModes, NewFilesTakeWhatTheUmaskLeaves) {
  struct {
    mode_t umask, want;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.umask);
    Folder d;
    Umask u(c.umask);
    ASSERT_TRUE(scratch(d / "a.$$$", "new"));
    EXPECT_EQ(modeOf(d / "a.$$$"), c.want);
    // Moved to a name that is free, the scratch file keeps it.
    ASSERT_EQ(plat::renameFile((d / "a.$$$").c_str(), (d / "out.zid").c_str()), 0);
    EXPECT_EQ(modeOf(d / "out.zid"), c.want);
    EXPECT_EQ(get(d / "out.zid"), "new");
    EXPECT_FALSE(fs::exists(d / "a.$$$"));
  }
}

TEST(FileModes, AReplacedFileKeepsItsPermissionsAndGroup) {
  Umask u(077);
  for (mode_t mode : {0664, 0640, 0604, 0755}) {
    SCOPED_TRACE(mode);
    Folder d;
    put(d / "out.zid", "old");
    ASSERT_EQ(::chmod((d / "out.zid").c_str(), mode), 0);
    gid_t group = otherGroup();
    if (group != (gid_t)-1) {
      ASSERT_EQ(::chown((d / "out.zid").c_str(), (uid_t)-1, group), 0);
    }
    ASSERT_TRUE(scratch(d / "s.$$$", "new"));
    ASSERT_EQ(plat::renameFile((d / "s.$$$").c_str(), (d / "out.zid").c_str()), 0);
    EXPECT_EQ(get(d / "out.zid"), "new");
    EXPECT_EQ(modeOf(d / "out.zid"), mode);
    struct stat st;
    ASSERT_EQ(::stat((d / "out.zid").c_str(), &st), 0);
    if (group != (gid_t)-1) {
      EXPECT_EQ(st.st_gid, group);
    }
    EXPECT_FALSE(fs::exists(d / "s.$$$"));
  }
}

// Writeback is started on a file being written (which keeps its bytes) and on what has no pages to
// write (a pipe); a closed descriptor is an error.
TEST(FileSync, WritebackStartsWhereThereIsSomethingToWrite) {
  Folder d;
  const std::string path = d / "w.bin";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  const std::string part(1 << 16, 'x');
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(plat::fileWrite(fd, part.data(), part.size()), (int64_t)part.size());
    EXPECT_EQ(plat::fileStartWriteback(fd), 0) << k;
  }
  EXPECT_EQ(plat::fileSync(fd), 0);
  ::close(fd);
  EXPECT_EQ(fs::file_size(path), 4 * part.size());
  EXPECT_EQ(get(d / "w.bin").find_first_not_of('x'), std::string::npos);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  EXPECT_EQ(plat::fileStartWriteback(p[1]), 0);
  ::close(p[0]);
  ::close(p[1]);
  EXPECT_EQ(plat::fileStartWriteback(p[1]), -1);
}

// Saved through a symbolic link, the linked file takes the contents and the link stays; a loop of links
// is refused and leaves the scratch file to its caller.
TEST(FileModes, ASaveThroughALinkReplacesTheLinkedFile) {
  Folder other("/dev/shm");
  struct {
    const char* name;
    std::string link;   // the link's text, relative to the folder
    std::string file;   // the file it ends at, relative to the folder; empty: another file system
    bool existing;
  } cases[] = {{"relative", "data/real.zid", "data/real.zid", true},
               {"absolute", "", "data/real.zid", true},
               {"chain", "hop.lnk", "data/real.zid", true},
               {"dangling", "data/new.zid", "data/new.zid", false},
               {"other file system", "", "", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder d;
    fs::create_directory(d / "data");
    std::string file = c.file.empty() ? other / "real.zid" : d / c.file;
    if (c.file.empty() && other.dir.empty()) continue;
    if (c.existing) {
      put(file, "old");
      ::chmod(file.c_str(), 0664);
    }
    std::string text = c.link.empty() ? file : c.link;
    if (c.link == "hop.lnk") fs::create_symlink("data/real.zid", d / "hop.lnk");
    fs::create_symlink(text, d / "out.zid");
    ASSERT_TRUE(scratch(d / "s.$$$", "new contents"));
    ASSERT_EQ(plat::renameFile((d / "s.$$$").c_str(), (d / "out.zid").c_str()), 0);
    EXPECT_TRUE(fs::is_symlink(d / "out.zid"));
    EXPECT_EQ(fs::read_symlink(d / "out.zid").string(), text);
    EXPECT_EQ(get(file), "new contents");
    if (c.existing) {
      EXPECT_EQ(modeOf(file), 0664u);
    }
    EXPECT_FALSE(fs::exists(d / "s.$$$"));
    // Nothing is left beside the linked file (a copy across file systems included).
    int beside = 0;
    for (auto& e : fs::directory_iterator(fs::path(file).parent_path())) beside += e.path() != fs::path(file);
    EXPECT_EQ(beside, 0);
  }
  Folder d;
  fs::create_symlink("b.lnk", d / "a.lnk");
  fs::create_symlink("a.lnk", d / "b.lnk");
  ASSERT_TRUE(scratch(d / "s.$$$", "x"));
  EXPECT_NE(plat::renameFile((d / "s.$$$").c_str(), (d / "a.lnk").c_str()), 0);
  EXPECT_TRUE(fs::is_symlink(d / "a.lnk"));
  EXPECT_TRUE(fs::exists(d / "s.$$$"));
}

// A group of scratch files moved at once: each takes its own target's permissions, in two folders; a move that
// cannot be made (a folder in the way) stops the group there, the files before it moved and the rest left.
TEST(FileModes, AGroupOfFilesMovesInOrderUpToTheFirstThatCannot) {
  Folder d;
  fs::create_directory(d / "sub");
  const std::vector<std::string> targets = {d / "a.txt", d / "sub/b.txt", d / "c.txt", d / "d.txt"};
  put(targets[0], "old a");
  ::chmod(targets[0].c_str(), 0640);
  put(targets[2], "old c");
  fs::create_directory(targets[3]);  // in the way
  std::vector<std::string> scratches;
  for (int k = 0; k < 4; ++k) {
    scratches.push_back(d / ("s" + std::to_string(k) + ".$$$"));
    ASSERT_TRUE(scratch(scratches.back(), "new " + std::to_string(k)));
  }
  std::vector<const char*> from, to;
  for (int k = 0; k < 4; ++k) {
    from.push_back(scratches[k].c_str());
    to.push_back(targets[k].c_str());
  }
  EXPECT_EQ(plat::renameFiles(from.data(), to.data(), 4), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(get(targets[k]), "new " + std::to_string(k)) << k;
    EXPECT_FALSE(fs::exists(scratches[k])) << k;
  }
  EXPECT_EQ(modeOf(targets[0]), 0640u);
  EXPECT_TRUE(fs::is_directory(targets[3]));
  EXPECT_EQ(get(scratches[3]), "new 3");
  EXPECT_EQ(plat::renameFiles(from.data(), to.data(), 0), 0);
}

// Each kind of fault armed for the second call: the first call works, the second and every later one fail with
// the chosen error; clearing ends it. A move that a sync or rename fault stops leaves the target as it was and the
// scratch file for its maker to remove.
TEST(FileFaults, FromTheNthCallOfAKindEachFailsWithTheChosenError) {
  Folder d;
  const std::string target = d / "t.txt";
  int k = 0;
  // One call of the kind through the layer: 0 when it worked, else errno.
  auto call = [&](plat::FileFault kind) -> int {
    const std::string s = d / ("s" + std::to_string(++k) + ".$$$");
    const int create = plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive;
    if (kind != plat::kFaultCreate) put(s, "new");  // not through the layer
    const int fd = kind == plat::kFaultCreate || kind == plat::kFaultRename ? -1 : plat::fileOpen(s.c_str(), 1);
    errno = 0;
    int r = 0;
    switch (kind) {
      case plat::kFaultCreate: {
        const int f = plat::fileOpen(s.c_str(), create);
        if (f < 0) return errno;
        plat::fileClose(f);
        return 0;
      }
      case plat::kFaultWrite: r = plat::fileWrite(fd, "x", 1) == 1 ? 0 : errno; break;
      case plat::kFaultSync: r = plat::fileSync(fd) == 0 ? 0 : errno; break;
      case plat::kFaultClose: return plat::fileClose(fd) == 0 ? 0 : errno;
      case plat::kFaultRename: {
        put(target, "old");
        if (plat::renameFile(s.c_str(), target.c_str()) == 0) return 0;
        r = errno;
        EXPECT_EQ(get(target), "old");
        EXPECT_TRUE(fs::exists(s));
        return r;
      }
      default: break;
    }
    plat::fileClose(fd);
    return r;
  };
  const struct {
    plat::FileFault kind;
    int error;
  } cases[] = {{plat::kFaultCreate, EROFS}, {plat::kFaultWrite, ENOSPC}, {plat::kFaultClose, EIO},
               {plat::kFaultSync, EIO}, {plat::kFaultRename, EROFS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    plat::setFileFault(c.kind, 2, c.error);
    EXPECT_EQ(call(c.kind), 0);
    const int64_t failures = plat::writeFailures();
    EXPECT_EQ(call(c.kind), c.error);
    EXPECT_GT(plat::writeFailures(), failures) << "the layer counts the failure";
    EXPECT_EQ(plat::lastWriteFailure(), c.error);
    EXPECT_EQ(call(c.kind), c.error) << "a fault stays";
    plat::clearFileFaults();
    EXPECT_EQ(call(c.kind), 0);
  }
  // The sync before a move.
  const std::string s = d / "sync.$$$";
  ASSERT_TRUE(scratch(s, "new"));
  put(target, "old");
  plat::setFileFault(plat::kFaultSync, 1, ENOSPC);
  errno = 0;
  EXPECT_NE(plat::renameFile(s.c_str(), target.c_str()), 0);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(get(target), "old");
  EXPECT_TRUE(fs::exists(s));
  // Streams, and a reader's close, which no fault touches.
  plat::clearFileFaults();
  plat::setFileFault(plat::kFaultCreate, 1, EROFS);
  EXPECT_EQ(plat::streamOpen((d / "w").c_str(), "wb"), nullptr);
  EXPECT_EQ(errno, EROFS);
  EXPECT_FALSE(fs::exists(d / "w"));
  plat::clearFileFaults();
  FILE* f = plat::streamOpen((d / "w").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  plat::setFileFault(plat::kFaultWrite, 1, ENOSPC);
  plat::setFileFault(plat::kFaultClose, 1, EIO);
  EXPECT_EQ(plat::streamWrite("abc", 3, f), 0u);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_NE(plat::streamClose(f), 0);
  EXPECT_EQ(errno, EIO);
  const int reader = plat::fileOpen(target.c_str(), 0);
  EXPECT_EQ(plat::fileClose(reader), 0);
  plat::clearFileFaults();
  // An exclusive name already taken, or a file missing for reading, is no failed write.
  const int64_t failures = plat::writeFailures();
  EXPECT_LT(plat::fileOpen(target.c_str(), plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive), 0);
  EXPECT_LT(plat::fileOpen((d / "missing").c_str(), plat::kOpenWrite), 0);
  EXPECT_EQ(plat::writeFailures(), failures);
}

// The scratch names of processes that no longer run go at the first look into their folder; those of a running
// process, other names and a private folder holding more than its one file stay; a second look changes nothing.
TEST(StaleScratch, WhatKilledRunsLeftGoesAtTheNextLook) {
  Folder d;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // its id is now free
  const std::string dead = std::to_string((long)child), live = std::to_string((long)::getpid());
  const struct {
    std::string name;
    bool folder, extra, gone;
  } cases[] = {
      {dead + "_123456_0.$$$", false, false, true},    {dead + "_-42_3.$$$", false, false, true},
      {"out.zid." + dead + "_7.$$$", false, false, true}, {".~map.fits." + dead + ".Ab3dEf", true, false, true},
      {".~map.fits." + dead + ".Zz9y8x", true, true, false}, {live + "_123456_0.$$$", false, false, false},
      {"out.zid." + live + "_0.$$$", false, false, false}, {".~m." + live + ".q1w2e3", true, false, false},
      {"weight.$$$", false, false, false},               {dead + "_1_2.zid", false, false, false},
      {"a_" + dead + "_1.$$$", false, false, false},     {dead + "_x_1.$$$", false, false, false},
  };
  for (const auto& c : cases) {
    if (c.folder) {
      fs::create_directory(d / c.name);
      put(d / c.name + "/out", "x");
      if (c.extra) put(d / c.name + "/mine", "y");
    } else {
      put(d / c.name, "x");
    }
  }
  plat::removeStaleScratch(d.dir.c_str());
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(d / c.name), c.gone) << c.name;
  put(d / (dead + "_9_9.$$$"), "later");
  plat::removeStaleScratch((d.dir + "/").c_str());
  EXPECT_TRUE(fs::exists(d / (dead + "_9_9.$$$"))) << "a folder is looked through once";
}

}  // namespace files_test
