// Source models from memory: the ".mdl" text form and the binary list of 64-byte components, each model's
// visibility at a few points and its picture on a small map. The binary list is the array's own stored form
// (AComponents' text Load and Store hide it).
#include <sstream>
#include <string>

#include <foundation/AMemFile.h>
#include <interaction/dialogs/AComponents.h>

#include "fuzz_util.h"

namespace {

void use(const AComponents& m) {
  std::complex<double> v;
  for (double u : {0.0, 1e5, -3.3e6}) v += m.VfromUV(u, 0.5 * u + 1e4);
  Sink(v);
  AMatrix<float> map(24, 16);
  TMinMax range;
  range.x = TMnMx(-0.01, 0.01);
  range.y = TMnMx(-0.02, 0.02);
  range.z.init();
  m.ToMap(map, range);
  Sink(range.z.max);
  std::ostringstream out;
  m.Store(out);
  Sink(out.str().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::istringstream in(std::string((const char*)data, size));
    AComponents m;
    m.Load(in);
    use(m);
  }
  {
    AMemFile in(data, size);
    AComponents m;
    if (static_cast<AArray<ACompItem>&>(m).Load(in)) use(m);
  }
  return 0;
}
