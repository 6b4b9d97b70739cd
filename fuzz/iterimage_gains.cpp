// The gain files of a self-calibration step read back from disk: a gain start file (count, blocks read and
// written), a gain table opened to be added to and drawn per antenna, and a sub-gain file gathered into the
// step's gain array.
#include <memory>
#include <vector>

#include <gains/AGainArray.h>
#include <gains/ZorFFYTNFile.h>
#include <project/ZorFFProject.h>
#include <steps/ZorFFGainInitParFile.h>
#include <steps/ZorFFGainStep.h>
#include <views/ZorFFYTNViewDlg.h>

#include "fuzz_files.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  // As a gain start file.
  const std::string start = folder.Put("F_sglog.log", data, size);
  ZorFFGainInitParFile init;
  if (init.Open(start.c_str())) {
    ZorFFGainInitParFile::Block block;
    for (int a = 0; a < init.Blocks() && a < 4; ++a)
      if (init.ReadBlock(a, block)) {
        Sink(init.WriteBlock(a, block));
        Sink(block[1].c[0][0]);
      }
    Sink(init.ReadBlock(init.Blocks(), block));
  }
  init.Close();
  // As a gain table "_ynt.dat" opened to be added to: its header and every record's place.
  {
    const std::string table = folder.Put("F_ynt.dat", data, size);
    ZorFFYTNFile ynt(table.c_str(), 0);
    if (ynt.IsGood()) {
      const ZorFFYTNHeader& h = ynt.Header();
      Sink(h.count);
      Sink(h.records);
      Sink(h.mask);
      Sink(ynt.SeekRecord(h.records));
      Sink(ynt.SeekRecord(-1));
      // And drawn: item 0 in a kind above 1, referred to the full gains.
      std::vector<ZorFFYTNPoints> lists;
      if (ZorFFYTNReadPoints(ynt, 0, 2, lists)) {
        std::unique_ptr<A2DAxisMulti> axis(ZorFFYTNMakeAxis(ynt.Header(), lists, 0));
        Sink(axis->itemCount());
      }
    }
  }
  // As the sub-gain file of work item 0 of a project keeping RR, LL and I.
  ZorFFProject project;
  project.workFolder = folder.Path("").c_str();
  project.prefix = "F";
  project.params.mixes.Add(AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)));
  project.params.mixes.Add(AStokesMix(1, AStokesItem(0, -1), AStokesItem(1, -2)));
  folder.Put("F_sub_g0.gdt", data, size);
  AGainArray gains;
  AArray<AStokesMix> codes(0, 0, 8);
  Sink(ZorFFGatherGains(project, {0}, 4, gains, codes) + gains.count() + codes.count());
  return 0;
}
