// The modes, groups and links of the files that the file layer creates and replaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platcore/files.h"
#include "platcore/writeerror.h"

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
    if (group != (gid_t)-1) ASSERT_EQ(::chown((d / "out.zid").c_str(), (uid_t)-1, group), 0);
    ASSERT_TRUE(scratch(d / "s.$$$", "new"));
    ASSERT_EQ(plat::renameFile((d / "s.$$$").c_str(), (d / "out.zid").c_str()), 0);
    EXPECT_EQ(get(d / "out.zid"), "new");
    EXPECT_EQ(modeOf(d / "out.zid"), mode);
    struct stat st;
    ASSERT_EQ(::stat((d / "out.zid").c_str(), &st), 0);
    if (group != (gid_t)-1) EXPECT_EQ(st.st_gid, group);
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
    if (c.existing) EXPECT_EQ(modeOf(file), 0664u);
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

// The reason of the last failed write is kept for the caller who names the file; reads, and a name taken by an
// exclusive creation, are no such failure.
TEST(FileErrors, TheLastFailedWriteKeepsTheSystemsReason) {
  Folder d;
  ASSERT_FALSE(d.dir.empty());
  const std::string missing = d / "no-folder/x.zid";
  put(d / "taken", "x");
  ASSERT_TRUE(scratch(d / "from", "data"));
  const struct {
    const char* what;
    std::function<void()> act;
    int error;
  } cases[] = {
      {"a read of a missing file", [&] { EXPECT_LT(plat::fileOpen(missing.c_str(), 0), 0); }, 0},
      {"an exclusive name taken", [&] { EXPECT_FALSE(scratch(d / "taken", "y")); }, 0},
      {"a creation in a missing folder", [&] { EXPECT_FALSE(scratch(missing, "y")); }, ENOENT},
      {"a stream for writing there", [&] { EXPECT_EQ(plat::streamOpen(missing.c_str(), "wb"), nullptr); }, ENOENT},
      {"a move there", [&] { EXPECT_NE(plat::renameFile((d / "from").c_str(), missing.c_str()), 0); }, ENOENT},
      {"a full disk", [&] {
         plat::setWriteBudget(0);
         EXPECT_FALSE(scratch(d / "full", "four"));
         plat::setWriteBudget(-1);
       }, ENOSPC},
      {"a full disk under a stream", [&] {
         FILE* f = plat::streamOpen((d / "stream").c_str(), "wb");
         ASSERT_TRUE(f);
         plat::setWriteBudget(0);
         EXPECT_EQ(plat::streamWrite("abc", 3, f), 0u);
         plat::setWriteBudget(-1);
         plat::streamClose(f);
       }, ENOSPC},
  };
  for (const auto& c : cases) {
    plat::clearWriteError();
    c.act();
    EXPECT_EQ(plat::lastWriteError(), c.error) << c.what;
  }
  EXPECT_EQ(get(d / "from"), "data") << "the failed move keeps its file";
}

}  // namespace files_test
