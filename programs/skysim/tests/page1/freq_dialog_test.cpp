// The frequency dialog: the default setup as shown, IFs, channels and setups added through its menus with the
// setup's invariants kept, OK giving back the edited copy and Cancel leaving the observation alone.
#include <gtest/gtest.h>

#include <memory>

#include <platgui/modal.h>
#include <zid/AUVXTable.h>

#include "page1/AMFreqDlg.h"
#include "page1/AMRefFqDlg.h"
#include "skysim_frame_util.h"


namespace page1_freq_dialog_test {
using namespace skysimtest;

namespace {

class SkysimFreq : public FrameTest {
protected:
  // Holds after every edit: one id per setup row, numbered from 1 without gaps, and an IF count
  // equal to the columns of the matrix. IFs is stored apart from the matrix, so the two could
  // drift apart.
  static void ExpectInvariants(const AMFreqSetup& s) {
    EXPECT_EQ(s.ids.count(), s.setups());
    EXPECT_EQ(s.IFs, (int)s.columns());
    for (int r = 0; r < s.setups(); ++r) EXPECT_EQ(s.ids(r), r + 1);
  }
};

}  // namespace

TEST_F(SkysimFreq, TheDefaultSetupEditedThroughTheMenusComesBackOnOK) {
  AMFreqDlg dlg;
  OnNextDialog(IDD_FREQ, [&](HWND d) {
    Pump();
    AMFreqTable& t = dlg.freqTable;
    EXPECT_EQ(t.hdrCellAsStr(0, 1, nullptr), "IF 1 [MHz]");
    EXPECT_EQ(t.hdrCellAsStr(1, 0, nullptr), "Ch. 1 ");
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr), "1665");
    EXPECT_EQ(dlg.idTable.cellAsStr(1, 1, nullptr), "#1");
    EXPECT_EQ(Text(d, IDC_FQ_REF), "1665");
    EXPECT_EQ(Text(d, IDC_FQ_CUR_IF), "1");
    EXPECT_EQ(Text(d, IDC_FQ_WIDTH), "0.5");
    // Deleting the only IF, channel or setup is greyed.
    ChooseInNextMenu(0);
    // One cell height plus 4 pixels puts the click just below the header, in the first channel's
    // row.
    RightClick(t.m_hWnd, {60, t.GetCellHeight() + 4});
    ASSERT_EQ(Menus().size(), 1u);
    for (const auto& item : Menus()[0].items)
      if (item.id == ID_IF_DELETE || item.id == ID_CH_DELETE || item.id == ID_AUTO_ARRANGE) {
        // With a single IF there is nothing to arrange either, so that item is greyed as well.
        EXPECT_NE(item.state & MF_GRAYED, 0u) << item.id;
      }
    // An IF through the menu: it starts where the first one ends.
    ChooseInNextMenu(ID_IF_ADD);
    RightClick(t.m_hWnd, {60, t.GetCellHeight() + 4});
    // The chosen command may arrive through the message queue, so messages are handled until the
    // second IF exists.
    PumpUntil([&] { return dlg.setup.IFs == 2; });
    ASSERT_EQ(Menus().size(), 2u);
    ASSERT_EQ(dlg.setup.IFs, 2);
    // The first IF has one channel of 0.5 MHz, so the second starts 500000 Hz above it.
    EXPECT_EQ(dlg.setup.offset(0, 1), 500000);
    EXPECT_EQ(t.hdrCellAsStr(0, 2, nullptr), "IF 2 [MHz]");
    EXPECT_EQ(Text(d, IDC_FQ_IFS), "2");
    EXPECT_EQ(Text(d, IDC_FQ_CUR_IF), "2");
    EXPECT_EQ(t.getSelectRect().anchorCol, 2);
    // A channel moves no IF; "Auto arrange" then makes them contiguous.
    dlg.Command(ID_CH_ADD);
    EXPECT_EQ(dlg.setup.channels, 2);
    // With two channels the first IF is 1 MHz wide and now overlaps the second, which still starts
    // at 0.5 MHz.
    EXPECT_EQ(dlg.setup.offset(0, 1), 500000);
    EXPECT_EQ(Text(d, IDC_FQ_CHANNELS), "2");
    dlg.Command(ID_AUTO_ARRANGE);
    EXPECT_EQ(dlg.setup.offset(0, 1), 1000000);
    // Channel 2 of IF 2: 1665 + 1 for the IF's offset + 0.5 for the channel = 1666.5 MHz.
    EXPECT_EQ(t.cellAsStr(2, 2, nullptr), "1666.5");
    // A second setup starts where the first one ends, and becomes current.
    dlg.Command(ID_FQID_ADD);
    ASSERT_EQ(dlg.setup.setups(), 2);
    // The last IF starts at 1 MHz and holds two channels of 0.5 MHz, so the first setup ends at 2
    // MHz.
    EXPECT_EQ(dlg.setup.offset(1, 0), 2000000);
    // curRow counts from zero, while the row in the id table counts from 1 below its header.
    EXPECT_EQ(dlg.curRow, 1);
    EXPECT_EQ(dlg.idTable.cellAsStr(2, 1, nullptr), "#2");
    ExpectInvariants(dlg.setup);
    dlg.Command(ID_FQID_INSERT);  // before the selected second row
    EXPECT_EQ(dlg.setup.setups(), 3);
    ExpectInvariants(dlg.setup);
    // Inserting and deleting both renumber the setups, so the invariants are checked after each.
    dlg.Command(ID_FQID_DELETE);
    EXPECT_EQ(dlg.setup.setups(), 2);
    ExpectInvariants(dlg.setup);
    Command(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.setup.IFs, 2);
  EXPECT_EQ(dlg.setup.channels, 2);
  ExpectInvariants(dlg.setup);
  // The caller owns the table that MakeFQTable returns.
  std::unique_ptr<AUVXTable> fq(dlg.setup.MakeFQTable());
  // A 4-byte id, then 20 bytes for each IF: offset 8, channel width 4, total bandwidth 4 and
  // sideband 4. Two IFs make 44.
  EXPECT_EQ(fq->rowSize(), 4 + 20 * 2);
  EXPECT_EQ(fq->rows(), 2);
}

TEST_F(SkysimFreq, ThePageTakesTheCopyOnlyOnOK) {
  ASSERT_TRUE(Start());
  AMPage1& page = Page1();
  page.NewObs();
  // Cancel has to come first: it must leave one IF and an unchanged page, which could not be seen
  // once OK had stored three.
  for (int answer : {IDCANCEL, IDOK}) {
    OnNextDialog(IDD_FREQ, [&](HWND d) {
      Pump();
      auto* dlg = dynamic_cast<AMFreqDlg*>(CWnd::FromHandlePermanent(d));
      ASSERT_TRUE(dlg);
      // The two IFs go into the dialog's copy; the observation still has one until OK.
      dlg->Command(ID_IF_ADD);
      dlg->Command(ID_IF_ADD);
      if (answer == IDOK)
        Command(d, IDOK);
      else
        plat::EndModalLoop(d, IDCANCEL);
    });
    Command(page.m_hWnd, IDC_FREQ_SET);
    EXPECT_EQ(frame->obs.freq.IFs, answer == IDOK ? 3 : 1);
    EXPECT_EQ(Text(page.m_hWnd, IDC_IFS), answer == IDOK ? "3" : "1");
    EXPECT_EQ(page.modified, answer == IDOK ? 1 : 0);
  }
}

TEST_F(SkysimFreq, TheReferenceDialogTakesABandOrAPlainNumber) {
  const struct {
    // Text is typed in MHz and the result is in Hz. Zero is accepted but a negative number is not,
    // and a number followed by other text is refused as a whole.
    const char* text;  // null: the band list's entry 20 ("21cm  [HI]")
    bool taken;
    double hz;
  } cases[] = {{nullptr, true, 1420e6}, {"4830.5", true, 4830.5e6}, {"0", true, 0}, {"-1", false, 0},
               {"abc", false, 0}, {"12 MHz", false, 0}};
  for (const auto& c : cases) {
    AMRefFqDlg dlg;
    OnNextDialog(IDD_REF_FREQ, [&](HWND d) {
      Pump();
      HWND combo = ::GetDlgItem(d, IDC_REF_COMBO);
      EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 22);
      EXPECT_EQ(Text(d, IDC_REF_COMBO), "1665");
      if (c.text) {
        SetText(combo, c.text);
      } else {
        Select(combo, 20);
        // Messages are handled before the text is read, so that the band's entry can be replaced
        // by its plain number, 1420.
        Pump();
        EXPECT_EQ(Text(d, IDC_REF_COMBO), "1420");
      }
      if (!c.taken) ExpectBox(IDOK, "Invalid frequency.");
      Command(d, IDOK);
      // A refused number leaves the dialog open, so it is cancelled here to let DoModal return.
      if (plat::IsInModalLoop(d)) plat::EndModalLoop(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), c.taken ? IDOK : IDCANCEL) << (c.text ? c.text : "list");
    // Turning MHz into Hz can round in the last place, so the comparison allows for a few units
    // there.
    if (c.taken) { EXPECT_DOUBLE_EQ(dlg.freq, c.hz); }
  }
}

}  // namespace page1_freq_dialog_test
