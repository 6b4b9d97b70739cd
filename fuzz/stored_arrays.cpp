// The stored forms of the containers from memory: AArray, ABitArray, ABitMatrix, AMatrix and the calibration
// library's AFreeMatrix each read the same bytes and write back what they read.
#include <approx/AFreeMatrix.h>
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <foundation/AMatrix.h>
#include <foundation/AMemFile.h>

#include "fuzz_util.h"

namespace {

template <class T>
void roundTrip(const uint8_t* data, size_t size) {
  AMemFile in(data, size);
  T v;
  if (!v.Load(in)) return;
  AMemFile out;
  out.SetLimit(64 << 20);
  v.Store(out);
}

// The same for the classes that read through AFile.
template <class T>
void roundTripFile(const uint8_t* data, size_t size) {
  TMemFile<AFile> in(data, size);
  T v;
  if (!v.Load(in)) return;
  TMemFile<AFile> out;
  out.SetLimit(64 << 20);
  v.Store(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  roundTrip<AArray<double>>(data, size);
  roundTrip<AArray<char>>(data, size);
  roundTrip<ABitArray>(data, size);
  roundTrip<ABitMatrix>(data, size);
  roundTrip<AMatrix<float>>(data, size);
  roundTrip<AMatrix<double>>(data, size);
  roundTripFile<AFreeMatrix<int>>(data, size);
  roundTripFile<AFreeMatrix<std::complex<float>>>(data, size);
  {
    AMemFile in(data, size);
    ABitArray bits;
    if (bits.Load(in)) Sink(bits.GetMarks());
  }
  return 0;
}
