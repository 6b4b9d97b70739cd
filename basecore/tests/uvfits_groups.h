// Helpers of the UV-FITS tests: hand-made random-groups files and the records of a fixture.
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fits_fixture.h"

// A random-groups file: PCOUNT parameters, then COMPLEX x STOKES x FREQ x IF values.
struct GroupsFile {
  int bitpix = -32;
  // DATE stands twice on purpose: random-groups files add up parameters of the same name, which
  // lets a date be split for precision.
  std::vector<std::string> ptypes{"UU---SIN", "VV---SIN", "WW---SIN", "BASELINE", "DATE", "DATE", "INTTIM"};
  std::vector<double> pscal, pzero;  // defaults 1 and 0
  // With IFs at 0 the IF axis is left out of the header, but it still counts as one in the data
  // size.
  int complexLen = 3, stokes = 2, channels = 16, IFs = 1;
  int gcount = 10;
  double bscale = 1, bzero = 0;
  double freq = 8.4e9, chanStep = 5e5;
  double stokesStart = -1, stokesStep = -1;
  std::vector<std::string> extraCards;

  int values() const { return complexLen * stokes * channels * (IFs > 0 ? IFs : 1); }
  // The defaults give 3 * 2 * 16 * 1 = 96 values and 7 parameters, so 4 * 103 = 412 bytes a group.
  // The widths must match what put writes.
  int groupBytes() const { return (bitpix == 16 ? 2 : (bitpix == -64 ? 8 : 4)) * ((int)ptypes.size() + values()); }

  static std::string num(double v) {
    char b[40];
    // Seventeen digits bring a double back unchanged when the card is read.
    std::snprintf(b, sizeof(b), "%.17G", v);
    return b;
  }

  std::string header() const {
    using C = FitsBuilder;
    // NAXIS1 = 0 together with GROUPS = T marks the file as random groups; the real axes start at
    // NAXIS2.
    std::vector<std::string> c{C::card("SIMPLE", "T"), C::card("BITPIX", std::to_string(bitpix)),
                               C::card("NAXIS", IFs > 0 ? "7" : "6"), C::card("NAXIS1", "0"),
                               C::card("NAXIS2", std::to_string(complexLen)), C::card("NAXIS3", std::to_string(stokes)),
                               C::card("NAXIS4", std::to_string(channels))};
    if (IFs > 0) c.push_back(C::card("NAXIS5", std::to_string(IFs)));
    // RA and DEC come last, so they are axes 6 and 7 with an IF axis and 5 and 6 without one.
    int n = IFs > 0 ? 6 : 5;
    c.push_back(C::card("NAXIS" + std::to_string(n), "1"));
    c.push_back(C::card("NAXIS" + std::to_string(n + 1), "1"));
    c.push_back(C::card("GROUPS", "T"));
    c.push_back(C::card("PCOUNT", std::to_string(ptypes.size())));
    c.push_back(C::card("GCOUNT", std::to_string(gcount)));
    c.push_back(C::card("BSCALE", num(bscale)));
    c.push_back(C::card("BZERO", num(bzero)));
    auto axis = [&](int i, const char* type, double crval, double cdelt) {
      std::string k = std::to_string(i);
      c.push_back(C::card("CTYPE" + k, C::str(type)));
      c.push_back(C::card("CRVAL" + k, num(crval)));
      c.push_back(C::card("CDELT" + k, num(cdelt)));
      c.push_back(C::card("CRPIX" + k, "1.0"));
    };
    axis(2, "COMPLEX", 1, 1);
    axis(3, "STOKES", stokesStart, stokesStep);
    axis(4, "FREQ", freq, chanStep);
    if (IFs > 0) axis(5, "IF", 1, 1);
    axis(n, "RA", 10, 1);
    axis(n + 1, "DEC", 20, 1);
    for (size_t p = 0; p < ptypes.size(); ++p) {
      std::string k = std::to_string(p + 1);
      c.push_back(C::card("PTYPE" + k, C::str(ptypes[p])));
      // The scale lists may be shorter than ptypes; parameters past their end get 1 and 0.
      c.push_back(C::card("PSCAL" + k, num(p < pscal.size() ? pscal[p] : 1.0)));
      c.push_back(C::card("PZERO" + k, num(p < pzero.size() ? pzero[p] : 0.0)));
    }
    for (const std::string& e : extraCards) c.push_back(e);
    FitsBuilder b;
    b.header(c);
    return b.bytes;
  }

  // Raw (unscaled) numbers of parameter p and value k of group g.
  std::string build(const std::function<double(int, int)>& par, const std::function<double(int, int)>& val) const {
    std::string d;
    // Each group is written whole, parameters first and then its values. The default ten groups
    // take 4120 bytes.
    for (int g = 0; g < gcount; ++g) {
      for (int p = 0; p < (int)ptypes.size(); ++p) put(d, par(g, p));
      for (int k = 0; k < values(); ++k) put(d, val(g, k));
    }
    FitsBuilder b;
    b.bytes = header();
    b.data(d);
    return b.bytes;
  }

  // Integer types drop the fraction, so 2.9 is stored as 2, and v must fit the chosen type.
  // Scaling is not applied here: a caller who sets bscale or pscal passes the numbers as stored.
  void put(std::string& d, double v) const {
    if (bitpix == -32) putBE(d, (float)v);
    else if (bitpix == -64) putBE(d, v);
    else if (bitpix == 16) putBE(d, (int16_t)v);
    else putBE(d, (int32_t)v);
  }
};
