// The program itself: without a display it says so and ends with status 2.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace program_test {

namespace {

TEST(EntromapProgram, WithoutADisplayItSaysSoAndEndsWithStatus2) {
  const std::string out = (std::filesystem::temp_directory_path() / "entromap-nodisplay.txt").string();
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " ENTROMAP_PROGRAM " 2>" + out;
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "entromap needs a graphical display (DISPLAY is not set); try: xvfb-run entromap");
  std::filesystem::remove(out);
}

}  // namespace

}  // namespace program_test
