// "Set Imitial Model parameters" and "Init model parameters" offscreen: the work items' tree, the buttons per
// node and kind, the info texts, the path rule of OK, "Apply to all" (kind only, paths stay), the refused long
// path and the stored form of a browsed one, each record checked by rereading the file.
#include <platgui/modal.h>

#include "dialogs/ZorFFIMParDlg.h"
#include "dialogs/par_dialog_fixture.h"
#include "project/ZorFFParLayout.h"

namespace dialogs_init_model_dlg_test {
using namespace itertest;

namespace {

using Dlg = ZorFFIMParDlg;
using Set = ZorFFIMSetDlg;

class InitModelDlgTest : public ParDialogTest {
protected:
  int items = 0;

  void SetUp() override {
    ParDialogTest::SetUp();
    items = project.CountWorkItems();
    ASSERT_GE(items, 3);
  }
  ZorFFInitModelPar stored(int k) {
    ZorFFParFile f;
    ZorFFInitModelPar p;
    p.kind = -1;
    EXPECT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekRecord(sfp::kInitModel, k) && p.Load(f)) << k;
    return p;
  }
  void store(int k, int kind, const char* path) {
    ZorFFInitModelPar p;
    p.kind = kind;
    p.SetPath(path);
    ASSERT_TRUE(file.SeekRecord(sfp::kInitModel, k) && p.Store(file)) << k;
  }
  static bool On(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != 0; }
  std::string info(Dlg& d) {
    CString t;
    d.frame.InfoWnd()->GetWindowText(t);
    return t.str();
  }
};

TEST_F(InitModelDlgTest, TreeButtonsAndTexts) {
  store(0, 0, "");
  store(1, 1, "");
  store(2, 2, "/maps/a.exm");
  store(3 % items, 3, "/models/m.mdl");
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Set Imitial Model parameters");
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_SET));
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_APPLY_ALL));
  struct Case {
    int item;
    const char* text;
    bool apply;
  };
  const Case cases[] = {{0, "Single delta-function", true},
                        {1, "CLEAN components", true},
                        {2, "External map: /maps/a.exm", true},
                        {3 % items, "External map: /models/m.mdl", false}};
  for (const Case& c : cases) {
    ASSERT_EQ(dlg.SelectIndex(c.item), 1);
    EXPECT_EQ(dlg.selected->Level(), 4) << "source, combination, FQ ID, group";
    EXPECT_EQ(info(dlg), c.text);
    EXPECT_TRUE(On(dlg.m_hWnd, Dlg::IDC_SET));
    EXPECT_EQ(On(dlg.m_hWnd, Dlg::IDC_APPLY_ALL), c.apply) << c.text;
  }
  ASSERT_EQ(dlg.SelectIndex(2), 1);
  Shot(dlg.m_hWnd, "init-model-dialog.png");
  dlg.frame.SendSelectItem(dlg.frame.tree.Node());
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_SET));
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_APPLY_ALL));
  EXPECT_TRUE(info(dlg).empty());
  dlg.DestroyWindow();
}

// "Apply to all" from an external map: every other item takes kind 2 and keeps its own path.
TEST_F(InitModelDlgTest, ApplyToAllKeepsThePaths) {
  for (int k = 0; k < items; ++k) store(k, k == 1 ? 2 : 0, ("/own/" + std::to_string(k) + ".exm").c_str());
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  ASSERT_EQ(dlg.SelectIndex(1), 1);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_APPLY_ALL, BN_CLICKED), 0);
  dlg.DestroyWindow();
  for (int k = 0; k < items; ++k) {
    const ZorFFInitModelPar p = stored(k);
    EXPECT_EQ(p.kind, 2) << k;
    EXPECT_STREQ(p.path, ("/own/" + std::to_string(k) + ".exm").c_str()) << k;
  }
  // From an external model nothing is applied.
  store(0, 3, "/m.mdl");
  Dlg again(file, project);
  ASSERT_TRUE(again.Create(Dlg::IDD, nullptr));
  ASSERT_EQ(again.SelectIndex(0), 1);
  EXPECT_EQ(again.ApplyToAll(), 0);
  again.DestroyWindow();
  EXPECT_EQ(stored(1).kind, 2);
}

// "Set..." with "External map": OK stays off for an empty or blank path and comes on with a typed one; OK writes
// the kind and the path, Cancel nothing.
TEST_F(InitModelDlgTest, SetWithThePathRule) {
  for (bool ok : {false, true}) {
    store(0, 0, "");
    Dlg dlg(file, project);
    ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
    ASSERT_EQ(dlg.SelectIndex(0), 1);
    bool asked = false;
    OnNextDialog(Set::IDD, [&](HWND h) {
      asked = true;
      char caption[64] = {0};
      GetWindowText(h, caption, sizeof caption);
      EXPECT_STREQ(caption, "Init model parameters");
      EXPECT_EQ(IsDlgButtonChecked(h, Set::IDC_DELTA), (UINT)BST_CHECKED);
      EXPECT_FALSE(On(h, Set::IDC_PATH));
      EXPECT_FALSE(On(h, Set::IDC_BROWSE));
      EXPECT_FALSE(On(h, Set::IDC_VIEW));
      EXPECT_TRUE(On(h, IDOK));
      Click(GetDlgItem(h, Set::IDC_MAP), {2, 2});
      Pump();
      EXPECT_TRUE(On(h, Set::IDC_PATH));
      EXPECT_TRUE(On(h, Set::IDC_BROWSE));
      EXPECT_FALSE(On(h, IDOK)) << "an empty path";
      SetDlgItemText(h, Set::IDC_PATH, "   ");
      Pump();
      EXPECT_FALSE(On(h, IDOK)) << "a blank path";
      SetDlgItemText(h, Set::IDC_PATH, "/maps/start.exm");
      Pump();
      EXPECT_TRUE(On(h, IDOK));
      EXPECT_FALSE(On(h, Set::IDC_VIEW)) << "the file does not exist";
      if (ok) Shot(h, "init-model-set.png");
      Click(GetDlgItem(h, ok ? IDOK : IDCANCEL), {3, 3});
    });
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_SET, BN_CLICKED), 0);
    Pump();
    EXPECT_TRUE(asked);
    if (ok) { EXPECT_EQ(info(dlg), "External map: /maps/start.exm"); }
    dlg.DestroyWindow();
    const ZorFFInitModelPar p = stored(0);
    EXPECT_EQ(p.kind, ok ? 2 : 0);
    EXPECT_STREQ(p.path, ok ? "/maps/start.exm" : "");
  }
}

// A browsed path longer than the record's field is refused with the message; a shorter one is kept with forward
// slashes; the edit takes at most 127 characters.
TEST_F(InitModelDlgTest, BrowsedPaths) {
  const std::string longPath = "/" + std::string(130, 'a') + ".mdl";
  for (const std::string& answer : {longPath, std::string("C:\\models\\m.mdl")}) {
    ZorFFInitModelPar in;
    in.kind = 3;
    Set set(in);
    bool asked = false;
    AnswerFileDialog(answer.c_str());
    if (answer == longPath) ExpectBox(IDOK, "Path too long for the model record");
    OnNextDialog(Set::IDD, [&](HWND h) {
      asked = true;
      EXPECT_EQ(::SendMessage(GetDlgItem(h, Set::IDC_PATH), EM_GETLIMITTEXT, 0, 0), 127);
      Click(GetDlgItem(h, Set::IDC_BROWSE), {3, 3});
      Pump();
      char text[256] = {0};
      GetDlgItemText(h, Set::IDC_PATH, text, sizeof text);
      EXPECT_STREQ(text, answer == longPath ? "" : "C:/models/m.mdl");
      EXPECT_EQ(On(h, IDOK), answer != longPath);
      plat::EndModalLoop(h, IDCANCEL);
    });
    set.DoModal();
    EXPECT_TRUE(asked);
    ASSERT_FALSE(FileDialogs().empty());
    EXPECT_NE(FileDialogs().back().filter.str().find("*.mdl"), std::string::npos);
  }
}

}  // namespace
}  // namespace dialogs_init_model_dlg_test
