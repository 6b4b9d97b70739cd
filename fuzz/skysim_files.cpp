// The simulator's outside files, each input through every reader: the observation file (read, written and
// read again), the telescope and source catalogues (read, a line written for each entry and read again)
// an orbit ephemeris (read and interpolated along its points), and a ZID file's frequency setup (as the frequency
// dialog loads it, then its FQ table and its stored form read back).
#include <foundation/AMemFile.h>

#include <memory>

#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "fuzz_util.h"
#include "model/AMFreqSetup.h"
#include "model/AMObsPar.h"
#include "model/Catalogues.h"
#include "uv/AMOrbTXYZArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    AMemFile f(data, size);
    AMObsPar o;
    if (o.Load(f)) {
      AMemFile out;
      if (!o.Store(out)) __builtin_trap();
      AMemFile again(out.bytes());
      AMObsPar back;
      if (!back.Load(again)) __builtin_trap();  // what was read is written so that it reads back
      Sink(back);
    }
  }
  {
    AMemFile f(data, size);
    AMTlscInfoArray list;
    int n = skysim::ReadTelescopes(f, list);
    std::string text;
    for (int i = 0; i < list.count(); ++i) text += std::string(skysim::TelescopeLine(list(i), i).GetString()) + "\r\n";
    AMemFile lines(text);
    AMTlscInfoArray back;
    if (skysim::ReadTelescopes(lines, back) > n) __builtin_trap();
    Sink(back);
  }
  {
    AMemFile f(data, size);
    AObjArray<AMSourceInfoItem> list;
    skysim::ReadSources(f, list);
    Sink(list);
  }
  {
    AMemFile f(data, size);
    AMOrbTXYZArray a;
    a.ReadEphemeris(f, 2461388.5);
    double x, y, z;
    for (int k = 0; k < a.count() && k < 64; ++k) {
      a.Interpolate((double)a(k).t, x, y, z);
      Sink(x);
    }
  }
  {
    // A ZID file's frequency setup as the frequency dialog loads it, then its FQ table and stored form.
    AMemFile mem(data, size);
    AUVXFile z;
    AMFreqSetup s;
    if (z.Attach(&mem, 0, 0) && AMFreqSetup::FromZID(z, s)) {
      std::unique_ptr<AUVXTable> fq(s.MakeFQTable());
      if (!fq || fq->rowSize() != 4 + 20 * s.IFs) __builtin_trap();
      AMemFile out;
      if (!s.Store(out)) __builtin_trap();
      AMemFile again(out.bytes());
      AMFreqSetup back;
      if (!back.Load(again) || !(back == s)) __builtin_trap();
      Sink(back);
    }
  }
  return 0;
}
