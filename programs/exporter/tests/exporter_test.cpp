// The exporter program: its arguments, the export of a file named on the command line, and the open dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include <plattest/GuiTest.h>

#include "CExporterApp.h"
#include "export/CExporterDlg.h"
#include "platcore/paths.h"
#include "../../../mapworks/tests/zid_sim.h"

namespace exporter_test {

namespace {

class ExporterTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
};

}  // namespace

TEST(ExporterArguments, TheFirstArgumentThatIsNoSwitch) {
  struct {
    std::vector<CString> args;
    const char* input;
  } cases[] = {{{"-reg"}, ""}, {{"-reg", "/d/x.zid"}, "/d/x.zid"}, {{"data-reg/x.zid"}, "data-reg/x.zid"}, {{}, ""}};
  for (auto& c : cases) EXPECT_EQ(CExporterApp::InputOf(c.args).str(), c.input);
}

TEST_F(ExporterTest, ExportsTheFileNamed) {
  std::string in = TempPath("file.zid").str();
  zidsim::Observation s;
  s.runs = {{1, 1, 10}};
  ASSERT_TRUE(zidsim::writeZID(in, s));
  OnNextDialog("ZID into FITS (" + CString(in) + ")", [&](HWND dlg) { Command(dlg, IDOK); });
  const char* argv[] = {"exporter", in.c_str()};
  plat::SetCommandLine(2, argv);
  CExporterApp::Run(plat::CommandArguments());
  EXPECT_TRUE(std::filesystem::exists(TempPath("file.uvf").str()));
  EXPECT_TRUE(FileDialogs().empty()) << "a named file opens no dialog";
}

// "-reg" is no input: the open dialog asks, and its cancel ends the program silently.
TEST_F(ExporterTest, WithoutAFileTheOpenDialogAsks) {
  CExporterApp::Run({"-reg"});
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Open ZID file");
  EXPECT_NE(FileDialogs()[0].filter.Find("ZID files (*.ZID)|*.zid"), -1);
  EXPECT_TRUE(FileDialogs()[0].open);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace exporter_test
