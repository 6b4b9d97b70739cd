// The self-calibration fixture of the tests: the sample with antenna gains put in (made by the generator in a
// folder of its own), and a headless run driver over a new project of it.
#pragma once
#include <complex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "iterimage_test_util.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "run/ZorFFRun.h"

namespace itertest {

using cd = std::complex<double>;

// The fixture in a folder of its own: corrupted copy, truth and gains.
struct Fixture {
  TempDir dir;
  std::string zid, truth, gains;
  int ok = 0;
  explicit Fixture(const char* kind) {
    zid = dir.path("run1.zid");
    truth = dir.path("truth.zid");
    gains = dir.path("gains.txt");
    const std::string cmd = std::string(MAKE_SELFCAL_PROGRAM) + " '" + SAMPLE_ZID + "' '" + zid + "' '" + truth +
                            "' '" + gains + "' " + kind + " > /dev/null";
    ok = std::system(cmd.c_str()) == 0;
  }
  // Antenna -> start -> gain.
  std::map<int, std::map<double, cd>> Gains() const {
    std::map<int, std::map<double, cd>> g;
    std::ifstream in(gains);
    int a;
    double t, re, im;
    while (in >> a >> t >> re >> im) g[a][t] = {re, im};
    return g;
  }
};

// A headless run: every stage real, the CLEAN window on this thread.
struct HeadlessRun : ZorFFRun {
  int runUpTo = 1;
  long stopAtPass = -1;  // raises the stop flag at this status text (from 1)
  long texts = 0;
  std::vector<std::string> convergence;
  int TakeValues(int& t, int& c) override {
    t = runUpTo;
    c = 0;
    return 1;
  }
  void SetLine(int line, const CString& text) override {
    if (line == kStatus && !text.IsEmpty()) statusTexts.push_back(text.str());
    if (++texts == stopAtPass) stop = 1;
    if (text == "Calibrate (apply gain) ZID-File...") applyAt = texts;
  }
  void StagePos(int) override {
    if (++texts == stopAtPass) stop = 1;
  }
  CProgressCtrl* passBar = nullptr;  // the apply pass's bar, when a test gives one
  CProgressCtrl* PassBar() override { return passBar; }
  std::vector<std::string> statusTexts;
  long applyAt = 0;  // the hook call that starts the apply pass
  void AddConvergence(const CString& line) override { convergence.push_back(line.str()); }
  void ClearConvergence() override { convergence.clear(); }
  void Pause(int) override {}
  int AskYesNo(const CString&) override { return IDNO; }
};

// A new project of the fixture: all sources, RR and LL (and I), 300 s intervals, initial model kind 0.
inline int NewProject(HeadlessRun& run, const Fixture& f, const std::string& folder, const char* prefix) {
  ZorFFIterCounter c;
  if (!buildProject(run.project, f.zid, folder, prefix)) return 0;
  run.parPath = run.project.BasePath() + ".sfp";
  return CreateNewParFile(run.parPath, run.project, c);
}

inline int SetSelfCal(const CString& sfp, int amplitude, int phase) {
  ZorFFParFile file;
  ZorFFSelfCalPar sc;
  if (!file.Open(sfp, 0) || !file.SeekSection(sfp::kSelfCal) || !sc.Load(file)) return 0;
  sc.amplitude = amplitude;
  sc.phase = phase;
  return file.SeekSection(sfp::kSelfCal) && sc.Store(file);
}

// Every work item CLEANed down to a fraction of its first peak, inside one box 2 mas around the two sources (as a
// user draws it once the first map shows them). Each step's components stay in the model of the next steps, so a
// deep CLEAN of the first, badly calibrated maps keeps their false features for good: the first two iterations
// stop at 10 % (at 2 % the phases stall near 0.12 rad), and from the third, with the data close to calibrated, the
// CLEAN goes on to 1.5 % (SelfCalSchedule).
inline int ModerateClean(const CString& sfp, int items, double level = 0.1) {
  ZorFFParFile file;
  if (!file.Open(sfp, 0)) return 0;
  for (int k = 0; k < items; ++k) {
    ZorFFCleanPar cp;
    if (!file.SeekRecord(sfp::kClean, k) || !cp.Load(file)) return 0;
    cp.stopLevel = level;
    if (cp.boxes.count() == 0) {
      auto* box = new ARectTrackerInAxis;
      box->rect = ARect<double>(-0.002, 0.005, 0.006, -0.002);  // arcseconds: left, top, right, bottom
      cp.boxes.Add(box, 0);
    }
    if (!file.SeekRecord(sfp::kClean, k) || !cp.Store(file)) return 0;
  }
  return 1;
}

// The CLEAN depth before iteration n of a run set up with ModerateClean.
inline int SelfCalSchedule(const CString& sfp, int items, int n) {
  return n == 3 ? ModerateClean(sfp, items, 0.015) : 1;
}

}  // namespace itertest
