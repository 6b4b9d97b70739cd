// The synthetic ON/OFF pair of the engine's tests for the dialog: records from 3 s to 3607 s, optionally with an
// "SL" table, and small helpers to read the dialog and its table.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <platgui/modal.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>

#include "app/CPhasebinDlg.h"
#include "onoff_sim.h"
#include "res/resource.h"

namespace pbtest {

// The header's observation date of the simulated files: 2023-02-24 18:00 UT.
constexpr double kObsDate = 2460000.25;

// Three antennas, one IF of 8 channels, RR and LL; a time stamp every 10 s from 3 s, and one at 3607 s.
inline onoff::Sim hour(int stamps = 360) {
  onoff::Sim s;
  s.antennas = 3;
  s.IFs = 1;
  s.channels = 8;
  s.times = onoff::stamps(3, 3600.0 / stamps, stamps);
  s.times.push_back(3607);
  return s;
}

// An "SL" table of scans in seconds from the observation date, stored as days from MJD0 59999.
inline std::function<void(AUVXFile&)> slTable(const std::vector<std::pair<double, double>>& scans) {
  return [scans](AUVXFile& f) {
    AUVXSkanList sl;
    sl.SetStartMJD(59999);
    for (const auto& [a, b] : scans) sl.Add(AUVXSkanListItem{0.75 + a / 86400.0, 0.75 + b / 86400.0, 1, 1});
    std::unique_ptr<AUVXTable> t(sl.ToZIDTable());
    f.AddTable(*t);
  };
}

// An "SL" table of 16-byte rows (TSTART and TSTOP only).
inline void shortSlTable(AUVXFile& f) {
  AUVXTable t;
  t.SetID(AUVXTable::toHash("SL", 1));
  t.AddColumn("TSTART", "DAYS", "1D");
  t.AddColumn("TSTOP", "DAYS", "1D");
  const double rows[2] = {0.75, 0.76};
  t.SetData(1, 16, rows);
  f.AddTable(t);
}

// Tests of the running dialog: fn runs inside its modal loop, and a dialog still open afterwards is closed.
class DialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 120000;
  }

  void Run(CPhasebinDlg& dlg, const std::function<void(HWND)>& fn) {
    bool ran = false;
    OnNextDialog(IDD_PHASEBIN_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(h);
      Pump();
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pbtest
