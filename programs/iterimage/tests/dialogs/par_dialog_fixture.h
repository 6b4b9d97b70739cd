// The fixture of the parameter dialogs' tests: a project of three sources and two FQ IDs with its parameter
// file open, and the pictures of a dialog kept in PLAT_SHOTS (under a display the screen too).
#pragma once
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <memory>

#include <plattest/GuiTest.h>

#include "iterimage_test_util.h"
#include "project/ZorFFParFile.h"

namespace itertest {

class ParDialogTest : public plat::test::GuiTest {
protected:
  std::unique_ptr<TempDir> in, work;
  std::string sfp;
  ZorFFProject project;
  ZorFFParFile file;

  void SetUp() override {
    GuiTest::SetUp();
    in = std::make_unique<TempDir>();
    work = std::make_unique<TempDir>();
    const std::string zid = in->path("three.zid");
    sfp = work->path("P.sfp");
    ZorFFIterCounter c;
    ASSERT_TRUE(zidsim::writeZID(zid, threeSources()) && buildProject(project, zid, work->dir(), "P") &&
                CreateNewParFile(sfp.c_str(), project, c));
    ASSERT_EQ(file.Open(sfp.c_str(), 0), 1);
  }
  void TearDown() override {
    file.Close();
    work.reset();
    in.reset();
    GuiTest::TearDown();
  }
  void Shot(HWND h, const char* name) {
    const char* dir = std::getenv("PLAT_SHOTS");
    const QImage grab = Grab(h);
    EXPECT_FALSE(grab.isNull());
    if (!dir || !*dir) return;
    grab.save(QString("%1/%2").arg(dir, name));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QProcess::execute("import", {"-window", "root", QString("%1/screen-%2").arg(dir, name)});
  }
};

}  // namespace itertest
