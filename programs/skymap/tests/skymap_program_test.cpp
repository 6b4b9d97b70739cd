// The program itself: its argument, the display it needs, and a running skymap found from another process.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <platcore/remote.h>

#include "skymap_test_util.h"

// Covers the program from the outside: how a file argument sets the current ZID file and work
// folder, how UV-FITS input is recognised, and what happens when the program is started as a
// separate process. The argument tests call CSkymapApp inside this process. The other two run the
// built program, once without a display to see its message and exit status, and once offscreen to
// find its window from here. The environment declared here is copied for that offscreen child.
extern char** environ;

namespace skymap_program_test {

using namespace skymaptest;

namespace {

class ArgumentTest : public SkymapTest {};

TEST_F(ArgumentTest, AZIDPathBecomesTheCurrentFileAndItsFolderTheWorkFolder) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string path = WriteFixture();
  CSkymapApp::OpenArgument(f, path.c_str());
  EXPECT_EQ(f->CurrentZID().str(), path);
  EXPECT_EQ(f->CurrentWorkFolder().str(), TempFolder().str());
  EXPECT_EQ(f->SourceCombo().GetCurSel(), 0);
  EXPECT_EQ(f->FreqSelCombo().GetCurSel(), 0);
  EXPECT_EQ(TitleOf(f), "3C345 - QelImage");

  // a work folder that is set stays
  f->SelectWorkFolder("/data/maps");
  // The new file becomes current, but the folder is taken from the argument only while none is
  // set.
  CSkymapApp::OpenArgument(f, WriteFixture("other.zid").c_str());
  EXPECT_EQ(f->CurrentWorkFolder().str(), "/data/maps");
}

TEST_F(ArgumentTest, UVFitsIsKnownByItsExtensionOrItsFirstCard) {
  const std::string magic = TempPath("data.bin").str(), other = TempPath("other.bin").str();
  // The extension .bin says nothing, so the first card has to decide. The last case, a path with
  // neither a known extension nor a file, must give false.
  std::ofstream(magic) << "SIMPLE  =                    T";
  std::ofstream(other) << "ZID something";
  struct {
    std::string path;
    bool uvfits;
  } cases[] = {{"/d/x.uvf", true},  {"/d/x.UVFITS", true}, {"/d/x.fits", true}, {"/d/x.fts", true},
               {"/d/x.zid", false}, {magic, true},          {other, false},      {"/d/none", false}};
  for (auto& c : cases) EXPECT_EQ(CSkymapApp::IsUVFits(c.path.c_str()), c.uvfits) << c.path;
}

TEST(SkymapProgram, WithoutADisplayItSaysSoAndEndsWithStatus2) {
  std::string out = (std::filesystem::temp_directory_path() / "skymap-nodisplay.txt").string();
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " SKYMAP_PROGRAM " 2>" + out;
  // QT_QPA_PLATFORM is removed as well, since a platform such as offscreen would let the program
  // start without a display.
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, so the exit code can be read only after a normal exit is
  // confirmed.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "skymap needs a graphical display (DISPLAY is not set); try: xvfb-run skymap");
  std::filesystem::remove(out);
}

// A skymap started offscreen is found by its window class from this process.
TEST_F(ArgumentTest, ASecondProcessFindsTheFirstByItsWindowClass) {
  EXPECT_EQ(::FindWindow(CMainFrame::kWindowClass, nullptr), nullptr) << "none runs yet";
  std::string folder = TempPath("prog/").str();
  std::filesystem::create_directories(folder);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  // The pointers are gathered only after the last string is added, because a growing vector may
  // move its strings.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char prog[] = SKYMAP_PROGRAM;
  char* argv[] = {prog, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, prog, nullptr, nullptr, argv, envp.data()), 0);
  HWND found = nullptr;
  PumpUntil([&] { return (found = ::FindWindow(CMainFrame::kWindowClass, nullptr)) != nullptr; }, 30000);
  // The child is ended and reaped before the result is checked, so a failed search leaves no
  // process behind.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_NE(found, nullptr);
  EXPECT_TRUE(::IsWindow(found));
}

}  // namespace

}  // namespace skymap_program_test
