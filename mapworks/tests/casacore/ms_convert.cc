// Reads a UV-FITS or FITS-IDI file into a MeasurementSet with casacore's converters, so that tests can see
// how an independent reader takes the exports. Usage: ms_convert uvfits|idi <input> <output.ms>
#include <casacore/msfits/MSFits/MSFitsIDI.h>
#include <casacore/msfits/MSFits/MSFitsInput.h>

#include <cstring>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: ms_convert uvfits|idi <input> <output.ms>\n";
    return 2;
  }
  try {
    if (std::strcmp(argv[1], "uvfits") == 0) {
      casacore::MSFitsInput in(argv[3], argv[2]);
      in.readFitsFile();
    } else {
      const casacore::String input(argv[2]), ms(argv[3]);
      casacore::MSFitsIDI in(input, ms, casacore::True);
      if (!in.fillMS()) return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
