// picmap driven offscreen: the picture dialog, the values the dialog starts with, a conversion that ends the
// program, a failed one that keeps the dialog, bad numbers, pictures that do not load.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>

#include <plattest/GuiTest.h>

#include "../../../convkit/tests/shots.h"
#include "CPicmapApp.h"
#include "maps/AMapFile.h"
#include "res/resource.h"

namespace picmap_dialog_test {

CPicmapApp theApp;

namespace {

std::string text(HWND h, int id) {
  char buf[4096] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

void click(HWND h, int id) { ::PostMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(h, id)); }

class PicmapDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // A 3 x 2 grey ramp.
  std::string ramp(const char* name) {
    QImage img(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(50 * (x + 3 * y), 50 * (x + 3 * y), 50 * (x + 3 * y)));
    std::string path = TempPath(name).GetString();
    EXPECT_TRUE(img.save(QString::fromStdString(path)));
    return path;
  }
};

TEST_F(PicmapDialogTest, ConvertsAndEnds) {
  std::string pic = ramp("moon.png");
  AnswerFileDialog(pic.c_str());
  bool shown = false;
  OnNextDialog(IDD_PICMAP_DIALOG, [&](HWND h) {
    shown = true;
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("moon.exm").GetString());
    EXPECT_EQ(text(h, IDC_XSIZE), "3");
    EXPECT_EQ(text(h, IDC_YSIZE), "2");
    EXPECT_EQ(text(h, IDC_UNIT), "Jy");
    EXPECT_EQ(std::stod(text(h, IDC_ZMAX)), 1.0);
    EXPECT_EQ(std::stod(text(h, IDC_XMIN)), 0.0);
    SetText(GetDlgItem(h, IDC_ZMAX), "5");
    convtest::shot(Grab(h), "picmap");
    click(h, IDOK);
    // The dialog ends by itself once the map is written.
  });
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_TRUE(shown);
  plat::FileDialogCall open = FileDialogs().front();
  EXPECT_TRUE(open.open);
  EXPECT_STREQ(open.title.GetString(), "Open image file");
  EXPECT_STREQ(open.initialPath.GetString(), ".bmp");
  AMapFile f;
  ASSERT_TRUE(f.Open(TempPath("moon.exm"), 0));
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rows(), 2u);
  EXPECT_EQ(m->columns(), 3u);
  EXPECT_FLOAT_EQ((*m)(0, 0), 0.0f);
  EXPECT_FLOAT_EQ((*m)(1, 2), 5.0f);
  EXPECT_FLOAT_EQ((*m)(0, 1), 1.0f);
}

TEST_F(PicmapDialogTest, FailuresKeepTheDialog) {
  std::string pic = ramp("sun.png");
  AnswerFileDialog(pic.c_str());
  OnNextDialog(IDD_PICMAP_DIALOG, [&](HWND h) {
    // A number that does not read: the platform's message, nothing converted.
    SetText(GetDlgItem(h, IDC_YMAX), "one");
    ExpectBox(IDOK);
    click(h, IDOK);
    Pump();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
    SetText(GetDlgItem(h, IDC_YMAX), "1");

    // A folder that does not exist: the worker's message, the dialog stays with its values.
    std::string bad = TempPath("no/such/sun.exm").GetString();
    SetText(GetDlgItem(h, IDC_OUTPUT), bad.c_str());
    ExpectBox(IDOK, "Can`t create file: ");
    click(h, IDOK);
    ASSERT_TRUE(PumpUntil([&] { return Boxes().size() == 2 && IsWindowEnabled(GetDlgItem(h, IDOK)); }));
    EXPECT_STREQ(Boxes().back().text.GetString(), ("Can`t create file: " + bad).c_str());
    EXPECT_EQ(text(h, IDC_OUTPUT), bad);
    EXPECT_EQ(SendDlgItemMessage(h, IDC_PROGRESS, PBM_GETPOS, 0, 0), 0);

    // Browse: the platform's save dialog for map files.
    AnswerFileDialog(TempPath("sun.exm"));
    click(h, IDC_BROWSE);
    Pump();
    plat::FileDialogCall call = FileDialogs().back();
    EXPECT_FALSE(call.open);
    EXPECT_EQ(call.owner, nullptr);
    EXPECT_STREQ(call.filter.GetString(), "Qel map files (*.EXM)|*.exm|All files (*.*)|*.*||");
    EXPECT_EQ(text(h, IDC_OUTPUT), TempPath("sun.exm").GetString());
    click(h, IDOK);  // now it converts and ends
  });
  theApp.InitInstance();
  EXPECT_TRUE(std::filesystem::exists(TempPath("sun.exm").GetString()));
}

TEST_F(PicmapDialogTest, PicturesThatDoNotLoadEndTheProgram) {
  std::string junk = TempPath("junk.png").GetString();
  FILE* f = fopen(junk.c_str(), "w");
  fputs("not a picture", f);
  fclose(f);
  AnswerFileDialog(junk.c_str());
  ExpectBox(IDOK, "can` load image from file: ");
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_STREQ(Boxes().back().text.GetString(), ("can` load image from file: " + junk).c_str());
  // A cancelled picture dialog ends it silently.
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

}  // namespace picmap_dialog_test
