/*
 * Builds the source list from a table or a FITS file, looks sources up by number, and writes the
 * list back as a table. Table columns are recognised by name, so their order does not matter. A
 * negative epoch is the state shared between loading and CorrectRADEC: it marks entries whose
 * apparent coordinates are only copies of those at the epoch. CorrectRADEC moves such entries to a
 * date and makes the epoch positive again.
 */
#include "zid/AUVXSources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "fits/AFITS.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"
#include "zid/ZIDLayout.h"

static_assert(offsetof(AUVXSourceItem, name) == 4);
static_assert(offsetof(AUVXSourceItem, epoch) == 24);
static_assert(offsetof(AUVXSourceItem, DECEpo) == 56);
static_assert(std::is_trivially_copyable_v<AUVXSourceItem>);

namespace {

constexpr double kPi = 3.14159265358979323846;

// What a column of an "SU" table gives, by its name.
enum SUField { kNone, kNumber, kName, kEpoch, kRAEpo, kDECEpo, kRAApp, kDECApp };

// The first test that matches decides, so a column gets one meaning even if its name would satisfy
// several tests.
SUField fieldOf(const zid::TableColumns& cols, int c) {
  if ((cols.has(c, "ID") && cols.has(c, "NO")) || cols.has(c, "SOURCE_ID")) return kNumber;
  if (cols.has(c, "SOURCE")) return kName;
  if (cols.has(c, "EPOCH")) return kEpoch;
  if (cols.has(c, "RAEPO")) return kRAEpo;
  if (cols.has(c, "DECEPO")) return kDECEpo;
  if (cols.has(c, "RAAPP")) return kRAApp;
  if (cols.has(c, "DECAPP")) return kDECApp;
  return kNone;
}

}  // namespace

CString AUVXSourceItem::Name() const { return zid::NameOf(name, sizeof(name)); }

AUVXSources::AUVXSources() : AArray<AUVXSourceItem>(0, 0, 256) {}

AUVXSources::AUVXSources(const AUVXTable& table) : AArray<AUVXSourceItem>(0, 0, 256) { Init(table); }

AUVXSources::AUVXSources(AFITS& fits) : AArray<AUVXSourceItem>(0, 0, 256) {
  AFITSmain* main = fits.GetMain();
  if (!main) return;
  if (AFITSxtbl* ext = fits.HasExtTable("SU")) {
    std::unique_ptr<AUVXTable> table(ext->ToZIDTable());
    if (!table || !Init(*table)) return;
    for (int k = 0; k < count(); ++k) {
      AUVXSourceItem& s = (*this)(k);
      // Both apparent coordinates at zero are taken as not given. The epoch coordinates stand in
      // for them, and the negated epoch leaves the entry for CorrectRADEC.
      if (s.RAApp == 0 && s.DECApp == 0) {
        s.RAApp = s.RAEpo;
        s.DECApp = s.DECEpo;
        s.epoch = -s.epoch;
      }
    }
    return;
  }
  // One source: the world coordinates of pixel 1 of the RA and DEC axes.
  auto pixel1 = [main](int axis) {
    // With CRVAL 180, CRPIX 33 and CDELT -0.01 this gives 180 + (1 - 33) * -0.01 = 180.32 degrees.
    // An axis that was not found gives 0.
    return axis ? main->GetCRVAL(axis) + (1.0 - main->GetCRPIX(axis)) * main->GetCDELT(axis) : 0.0;
  };
  AUVXSourceItem s;
  std::memset((void*)&s, 0, sizeof(s));
  s.ID = 1;
  zid::SetName(s.name, sizeof(s.name), main->GetOBJECT());
  s.RAApp = s.RAEpo = pixel1(main->FindAxis("RA"));
  s.DECApp = s.DECEpo = pixel1(main->FindAxis("DEC"));
  s.epoch = -main->GetEPOCH();
  Add(s);
}

int AUVXSources::Init(const AUVXTable& table) {
  zid::TableColumns cols(table);
  // The column names are examined once here, so the row callback only switches on the stored
  // meaning.
  std::vector<SUField> what((size_t)cols.columns());
  for (int c = 0; c < cols.columns(); ++c) what[(size_t)c] = fieldOf(cols, c);
  return zid::ReadRows(*this, cols, [&](int r) {
    AUVXSourceItem e;
    // Fields for which the table has no column stay zero; the FITS constructor depends on this
    // when it tests the apparent coordinates.
    std::memset((void*)&e, 0, sizeof(e));
    for (int c = 0; c < cols.columns(); ++c) {
      double v = cols.number(r, c);
      switch (what[(size_t)c]) {
        case kNumber: e.ID = zid::RoundID(v); break;
        case kName: zid::SetName(e.name, sizeof(e.name), cols.text(r, c)); break;
        case kEpoch: e.epoch = v; break;
        case kRAEpo: e.RAEpo = v; break;
        case kDECEpo: e.DECEpo = v; break;
        case kRAApp: e.RAApp = v; break;
        case kDECApp: e.DECApp = v; break;
        case kNone: break;
      }
    }
    return e;
  });
}

int AUVXSources::IndexForID(int number) const {
  for (int k = 0; k < count(); ++k)
    if ((*this)(k).ID == number) return k;
  return -1;
}

// An unknown number yields entry 0, so a caller that must tell the cases apart has to use
// IndexForID.
AUVXSourceItem& AUVXSources::ForID(int number) {
  int k = IndexForID(number);
  return (*this)(k < 0 ? 0 : k);
}

AArray<int>* AUVXSources::GetDeleteRows(const AUVXBaseLines& baselines) const {
  AArray<short>* map = baselines.getSourceMap();
  // The numbers are copied so that the map, which the caller owns, can be deleted at once. The
  // binary search below relies on their being in ascending order.
  std::vector<short> sources(map->lpArray(), map->lpArray() + map->count());
  // The list has no virtual destructor; it is deleted as what it is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete map;
#pragma GCC diagnostic pop
  AArray<int>* rows = new AArray<int>(0, 0, 256);
  for (int k = 0; k < count(); ++k)
    if (!std::binary_search(sources.begin(), sources.end(), (short)(*this)(k).ID)) rows->Add(k);
  return rows;
}

void AUVXSources::CorrectRADEC(double jd) {
  const double toRad = kPi / 180.0;
  for (int k = 0; k < count(); ++k) {
    AUVXSourceItem& s = (*this)(k);
    // Entries with a positive or zero epoch are already final. Flipping the sign in the next step
    // keeps a second call from applying the correction twice.
    if (!(s.epoch < 0)) continue;
    s.epoch = -s.epoch;
    // Julian date at the start of the epoch year; any epoch other than 1950 and 1900 is treated as
    // 2000.
    double ref = s.epoch == 1950.0 ? 2433282.5 : (s.epoch == 1900.0 ? 2415020.5 : 2451544.5);
    // Days to tropical years since the epoch: from 1950 to JD 2451544.5 it is 18262 days, about 50
    // years.
    double t = (jd - ref) * 0.002737909255830788;
    // Tropical centuries since 1900, the argument of the two precession rates m and n, which are
    // in arcseconds per year.
    double T = (jd - 2415020.5) * 2.7379092558307884e-5;
    double m = 46.08506 + 0.027945 * T + 0.00012 * T * T;
    double n = 20.04685 - 0.0008533 * T - 0.00037 * T * T;
    double a = s.RAApp * toRad, d = s.DECApp * toRad;
    // At right ascension 0, 50 years at about 20.05 arcseconds a year move the declination by some
    // 1002 arcseconds, or 0.278 degrees. Both new values are computed from the old pair before
    // either is stored.
    double dec = s.DECApp + n * std::cos(a) * t / 3600.0;
    double ra = s.RAApp + (m + n * std::sin(a) * std::tan(d)) * t / 3600.0;
    s.RAApp = ra;
    s.DECApp = dec;
  }
}

// Only the apparent coordinates are written, not those at the epoch. The epoch keeps its sign, so
// an entry not yet corrected stays recognisable in the table.
AUVXTable* AUVXSources::ToZIDTable() const {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("SU", 1) | zid::kBinTable);
  t = zid::LayOutTable(t,
                       {{"ID. NO. ", "        ", "1J"},
                        {"SOURCE  ", "        ", "16A"},
                        {"EPOCH   ", "YEARS   ", "1D"},
                        {"RAAPP   ", "DEGREES ", "1D"},
                        {"DECAPP  ", "DEGREES ", "1D"}},
                       count());
  if (!t) return nullptr;
  // The column indexes below follow the order of the layout list above; the two must be changed
  // together.
  for (int k = 0; k < count(); ++k) {
    const AUVXSourceItem& s = (*this)(k);
    t->SetNumber(k, 0, 0, s.ID);
    t->SetText(k, 1, zid::FieldText(s.name, sizeof(s.name)));
    t->SetNumber(k, 2, 0, s.epoch);
    t->SetNumber(k, 3, 0, s.RAApp);
    t->SetNumber(k, 4, 0, s.DECApp);
  }
  return t;
}
