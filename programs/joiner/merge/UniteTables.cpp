/*
 * Builds the unions of sources and antennas with a number map per input, and from them the merged
 * tables. UniteSources and UniteAntennas come first: they record which input and row each entry
 * came from, and unionTable later copies that row and puts in the union's number. The model and
 * scan tables are instead merged by time, with their numbers passed through the same maps. Table
 * builders return a table the caller owns, or null when there is none to give.
 */
#include "UniteTables.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

#include <foundation/TimeFunc.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDLayout.h>

#include "MergeLog.h"

// The first match wins. A number missing from the map passes through unchanged, which is also what
// happens to an input without the table.
int MapNumber(const ASRCIDMap& map, int n) {
  for (int k = 0; k < map.count(); ++k)
    if (map(k).in == n) return map(k).out;
  return n;
}

namespace {

using TablePtr = std::unique_ptr<AUVXTable>;

ASRCData entryOf(const CString& name, int number, int input, int row) {
  ASRCData e{};
  // Copies at most 17 characters into a zeroed struct, so the terminator is always there.
  std::strncpy(e.name, name, sizeof(e.name) - 1);
  e.number = number;
  e.input = input;
  e.row = row;
  return e;
}

// Shortens a name to the 17 characters an ASRCData can hold. Without this a longer name would not
// match its own stored entry in findName.
CString cut(const CString& name) {
  char b[18] = {};
  std::strncpy(b, name, sizeof(b) - 1);
  return CString(b);
}

int findName(const ASRCUnion& u, const CString& name) {
  for (int k = 0; k < u.count(); ++k)
    if (name == u(k).name) return k;
  return -1;
}

void sortByNumber(ASRCUnion& u) {
  std::stable_sort(u.lpArray(), u.lpArray() + u.count(),
                   [](const ASRCData& a, const ASRCData& b) { return a.number < b.number; });
}

// (name, number) of every row of an input's "SU" or "AN" table, in table order.
std::vector<std::pair<CString, int>> sourceRows(AUVXFile& f) {
  std::vector<std::pair<CString, int>> r;
  TablePtr t(f.GetTable("SU"));
  // Without a table the list is empty, and so is the map made from it.
  if (!t) return r;
  AUVXSources list(*t);
  for (int k = 0; k < list.count(); ++k) r.emplace_back(cut(list(k).Name()), (int)list(k).ID);
  return r;
}

std::vector<std::pair<CString, int>> antennaRows(AUVXFile& f) {
  std::vector<std::pair<CString, int>> r;
  TablePtr t(f.GetTable("AN"));
  if (!t) return r;
  AUVXAntenns list(*t);
  for (int k = 0; k < list.count(); ++k) r.emplace_back(cut(list(k).Name()), (int)list(k).number);
  return r;
}

void resetMaps(ASRCIDMaps& maps, int n) {
  maps.Free();
  // Each input gets a map even if it stays empty, because callers index the maps by input.
  for (int i = 0; i < n; ++i) maps.Add(new ASRCIDMap());
}

// Matches the kind anywhere in the column name, so prefixes and suffixes do not matter.
bool isPerIF(const CString& name) {
  static const char* const kinds[] = {"IFLUX", "QFLUX", "UFLUX", "VFLUX", "ALPHA", "FREQOFF", "SYSVEL", "RESTFREQ"};
  for (const char* k : kinds)
    if (name.Find(k) >= 0) return true;
  return false;
}

// A copy of src whose per-IF columns hold n values: element k of a row goes to place[k] (when
// below n), the other elements are 0.
AUVXTable* resizePerIF(const AUVXTable& src, int n, const std::vector<int>& place) {
  const int cols = src.columns();
  std::vector<int> oldOff(cols), oldW(cols), newW(cols), elem(cols);
  int oldSum = 0, newSum = 0;
  for (int c = 0; c < cols; ++c) {
    AXTblFormat f = src.ParseFormat(c);
    elem[c] = AXTblFormat::ElementSize(f.type);
    // Widths are in bytes. A 2E column takes 8; with n = 4 it grows to 16, and place {1, 3} puts
    // its two elements at bytes 4 and 12 of the column.
    oldW[c] = std::max(0, (int)f.repeat) * elem[c];
    newW[c] = isPerIF(src.ColumnName(c)) ? n * elem[c] : oldW[c];
    oldOff[c] = oldSum;
    oldSum += oldW[c];
    newSum += newW[c];
  }
  // The columns claim more bytes than a row has, so copying by these offsets would read past it.
  if (oldSum > src.rowSize()) return nullptr;
  // Bytes after the last column are carried over unchanged to the end of the new row.
  const int tail = src.rowSize() - oldSum;
  auto* t = new AUVXTable();
  t->SetID(src.id());
  for (int k = 0; k < src.keyWords(); ++k) t->AddKeyWord(src.KeyWordName(k), src.KeyWordValue(k), src.keyWord(k).type);
  for (int c = 0; c < cols; ++c) {
    CString format = src.ColumnFormat(c);
    if (isPerIF(src.ColumnName(c))) format.Format("%d%c", n, src.ParseFormat(c).type);
    t->AddColumn(src.ColumnName(c), src.ColumnUnit(c), format);
  }
  if (!t->SetData(src.rows(), newSum + tail, nullptr)) {
    delete t;
    return nullptr;
  }
  for (int r = 0; r < src.rows(); ++r) {
    const char* in = src.row(r);
    char* out = t->row(r);
    int at = 0;
    for (int c = 0; c < cols; ++c) {
      // A per-IF column goes through place even when its width is unchanged, since its elements
      // may still move.
      if (newW[c] == oldW[c] && !isPerIF(src.ColumnName(c))) {
        std::memcpy(out + at, in + oldOff[c], (size_t)oldW[c]);
      } else {
        const int have = elem[c] ? oldW[c] / elem[c] : 0;
        // Elements without a target, or with one outside 0 to n - 1, are dropped.
        for (int k = 0; k < have && k < (int)place.size(); ++k)
          if (place[k] >= 0 && place[k] < n)
            std::memcpy(out + at + place[k] * elem[c], in + oldOff[c] + k * elem[c], (size_t)elem[c]);
      }
      at += newW[c];
    }
    if (tail > 0) std::memcpy(out + at, in + oldSum, (size_t)tail);
  }
  return t;
}

int firstColumn(const AUVXTable& t, const std::function<bool(const CString&)>& match) {
  for (int c = 0; c < t.columns(); ++c)
    if (match(t.ColumnName(c))) return c;
  return -1;
}

// Takes the last match: with SOURCE followed by SOURCE_ID it gives the second. The result is -1
// when no name starts with the prefix.
int lastColumnStarting(const AUVXTable& t, const char* prefix) {
  int found = -1;
  for (int c = 0; c < t.columns(); ++c)
    if (t.ColumnName(c).Find(prefix) == 0) found = c;
  return found;
}

// Keeps the columns, keywords and full row size of src, so its rows can be copied in as raw bytes.
// The caller owns the result; null means the data could not be allocated.
AUVXTable* emptyLike(const AUVXTable& src, int rows) {
  auto* t = new AUVXTable();
  t->SetID(src.id());
  for (int k = 0; k < src.keyWords(); ++k) t->AddKeyWord(src.KeyWordName(k), src.KeyWordValue(k), src.keyWord(k).type);
  for (int c = 0; c < src.columns(); ++c) t->AddColumn(src.ColumnName(c), src.ColumnUnit(c), src.ColumnFormat(c));
  if (!t->SetData(rows, src.rowSize(), nullptr)) {
    delete t;
    return nullptr;
  }
  return t;
}

// The rows of the union's entries from the inputs' tables, numbered by the union.
AUVXTable* unionTable(std::vector<TablePtr>& tables, const ASRCUnion& u, const CString& sizeMessage,
                      const std::function<bool(const CString&)>& numberColumn, MergeLog& log) {
  const AUVXTable* first = nullptr;
  for (auto& t : tables)
    if (t) {
      first = t.get();
      break;
    }
  if (!first) return nullptr;
  // Rows are copied byte for byte into the layout of the first table, so a table with another row
  // size cannot take part.
  for (auto& t : tables)
    if (t && t->rowSize() != first->rowSize()) {
      log.Say(sizeMessage);
      return nullptr;
    }
  TablePtr out(emptyLike(*first, u.count()));
  if (!out) return nullptr;
  const int numCol = firstColumn(*out, numberColumn);
  for (int x = 0; x < u.count(); ++x) {
    const ASRCData& e = u(x);
    if (e.input < 0 || e.input >= (int)tables.size() || !tables[(size_t)e.input]) continue;
    const char* in = tables[(size_t)e.input]->row(e.row);
    if (!in) continue;
    std::memcpy(out->row(x), in, (size_t)out->rowSize());
    // The copied row still holds its input's number; the union's number replaces it.
    if (numCol >= 0) out->SetNumber(x, numCol, 0, e.number);
  }
  return out.release();
}

}  // namespace

bool UniteSources(AUVXFileList& inputs, ASRCIDMaps& maps, ASRCUnion& sources) {
  const int n = inputs.count();
  std::vector<std::vector<std::pair<CString, int>>> rows((size_t)n);
  for (int i = 0; i < n; ++i) rows[(size_t)i] = sourceRows(*inputs(i));
  sources.Free();
  resetMaps(maps, n);
  int largest = 0;
  // First pass: a source keeps its own number if neither its name nor that number is in use yet.
  // With A=1, B=2 in the first input and C=1, B=5 in the second, A and B enter here and C waits.
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < (int)rows[(size_t)i].size(); ++r) {
      const auto& [name, s] = rows[(size_t)i][(size_t)r];
      bool taken = findName(sources, name) >= 0;
      for (int k = 0; k < sources.count() && !taken; ++k) taken = sources(k).number == s;
      if (taken) continue;
      sources.Add(entryOf(name, s, i, r));
      largest = std::max(largest, s);
    }
  // Second pass: each row is mapped by name, and names still absent get numbers above the largest
  // one kept. In that example C becomes 3 and the second input's map is 1 to 3, 5 to 2.
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < (int)rows[(size_t)i].size(); ++r) {
      const auto& [name, s] = rows[(size_t)i][(size_t)r];
      int k = findName(sources, name);
      int out;
      if (k >= 0) {
        out = sources(k).number;
      } else {
        out = ++largest;
        sources.Add(entryOf(name, out, i, r));
      }
      maps(i)->Add(ASRCIDItem{s, out});
    }
  // Sorting comes last and does not disturb the maps, which hold numbers and not positions.
  sortByNumber(sources);
  return true;
}

bool UniteAntennas(AUVXFileList& inputs, ASRCIDMaps& maps, ASRCUnion& antennas) {
  const int n = inputs.count();
  std::vector<std::vector<std::pair<CString, int>>> rows((size_t)n);
  for (int i = 0; i < n; ++i) rows[(size_t)i] = antennaRows(*inputs(i));
  antennas.Free();
  resetMaps(maps, n);
  int counter = 0;
  // Antennas are numbered afresh from 1 in the order their names first appear. Inputs with A=3,
  // B=7 and then B=1, C=2 give A=1, B=2, C=3, and the second map is 1 to 2, 2 to 3.
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < (int)rows[(size_t)i].size(); ++r)
      if (findName(antennas, rows[(size_t)i][(size_t)r].first) < 0)
        antennas.Add(entryOf(rows[(size_t)i][(size_t)r].first, ++counter, i, r));
  for (int i = 0; i < n; ++i)
    for (const auto& [name, number] : rows[(size_t)i]) {
      int k = findName(antennas, name);
      maps(i)->Add(ASRCIDItem{number, k >= 0 ? antennas(k).number : number});
    }
  sortByNumber(antennas);
  return true;
}

// Takes ownership of table and returns either it or a resized copy with m elements in the per-IF
// columns. For m = 2, a column of 8 keeps elements 0 and 1; for m = 4, a column of 1 gains three
// zeros.
AUVXTable* FitSourceTableIFs(AUVXTable* table, int m) {
  if (!table) return nullptr;
  int excess = 0;
  for (int c = 0; c < table->columns(); ++c)
    if (isPerIF(table->ColumnName(c))) {
      AXTblFormat f = table->ParseFormat(c);
      excess += (f.repeat - m) * AXTblFormat::ElementSize(f.type);
    }
  if (excess == 0) return table;
  std::vector<int> identity((size_t)std::max(m, 0));
  for (int k = 0; k < m; ++k) identity[(size_t)k] = k;
  AUVXTable* fitted = resizePerIF(*table, m, identity);
  // If resizing fails, the caller gets the original back and still owns a valid table.
  if (!fitted) return table;
  delete table;
  return fitted;
}

// Moves element k of each per-IF column to ifMap[k] among n. Ownership works as in
// FitSourceTableIFs: the argument is either returned or deleted.
AUVXTable* SpreadSourceTableIFs(AUVXTable* table, int n, const std::vector<int>& ifMap) {
  if (!table) return nullptr;
  AUVXTable* spread = resizePerIF(*table, n, ifMap);
  if (!spread) return table;
  delete table;
  return spread;
}

AUVXTable* MakeMergedFqTable(const AUVXHeader& h, const AFreqUnion& freqs) {
  const int n = h.IFs;
  auto* t = new AUVXTable();
  t->SetID(AUVXTable::toHash("FQ", 0) | zid::kBinTable);
  CString v;
  auto num = [&](const char* name, const char* fmt, double x) {
    // Keyword values are passed as text; the last argument is 1 for numbers and 0 for strings.
    v.Format(fmt, x);
    t->AddKeyWord(name, v, 1);
  };
  auto inum = [&](const char* name, int x) {
    v.Format("%d", x);
    t->AddKeyWord(name, v, 1);
  };
  t->AddKeyWord("OBSCODE", "AFXCORR", 0);
  t->AddKeyWord("RDATE", jdToDateStrFmt(h.info.obsDate, "%Y-%m-%d"), 0);
  inum("NO_STKD", h.stokes.nStokes);
  inum("STK_1", h.stokes.codes[0]);
  inum("NO_BAND", h.IFs);
  inum("NO_CHAN", h.channels);
  num("REF_FREQ", "%24.17E", h.freq0);
  num("CHAN_BW", "%24.17E", freqs.count() > 0 ? freqs(0).chWidth : 0.0);
  num("REF_PIXL", "%24.17E", 1.0);
  inum("TABREV", 1);
  CString f;
  t->AddColumn("FREQID", "", "1J");
  f.Format("%dD", n);
  t->AddColumn("BANDFREQ", "HZ", f);
  f.Format("%dE", n);
  t->AddColumn("CH_WIDTH", "HZ", f);
  t->AddColumn("TOTAL_BANDWIDTH", "HZ", f);
  f.Format("%dJ", n);
  t->AddColumn("SIDEBAND", "", f);
  t->SetRows(1);
  // The single row has setup number 1, the same value the merge writes into fqSel of every record.
  t->SetNumber(0, 0, 0, 1);
  for (int i = 0; i < n && i < freqs.count(); ++i) {
    // Frequencies are stored relative to the header's: 1.608e9 with freq0 = 1.6e9 gives 8e6.
    t->SetNumber(0, 1, i, freqs(i).freq - h.freq0);
    t->SetNumber(0, 2, i, freqs(i).chWidth);
    t->SetNumber(0, 3, i, freqs(i).bandwidth);
    t->SetNumber(0, 4, i, freqs(i).sideband);
  }
  return t;
}

AUVXTable* MakeMergedAntennaTable(AUVXFileList& inputs, const ASRCUnion& antennas, MergeLog& log) {
  std::vector<TablePtr> tables;
  for (int i = 0; i < inputs.count(); ++i) tables.emplace_back(inputs(i)->GetTable("AN"));
  // The column whose name starts with NOSTA receives the output number; the rest of the row comes
  // from the input where the antenna was first met.
  return unionTable(tables, antennas, "ERROR: antenns tbl column size differents.",
                    [](const CString& name) { return name.Find("NOSTA") == 0; }, log);
}

AUVXTable* MakeMergedSourceTable(AUVXFileList& inputs, const ASRCUnion& sources, int n,
                                 const std::vector<std::vector<int>>& ifMaps, MergeLog& log) {
  std::vector<TablePtr> tables;
  for (int i = 0; i < inputs.count(); ++i) {
    AUVXTable* t = inputs(i)->GetTable("SU");
    if (t) {
      // Fitted to the input's own IF count first, then spread over the n output IFs. This gives
      // the per-IF columns equal widths across inputs, which unionTable needs for its row size
      // check.
      t = FitSourceTableIFs(t, std::max(inputs(i)->IFs(), 1));
      if (i < (int)ifMaps.size()) t = SpreadSourceTableIFs(t, n, ifMaps[(size_t)i]);
    }
    tables.emplace_back(t);
  }
  return unionTable(tables, sources, "ERROR: column size differents.",
                    [](const CString& name) { return name.Find("ID") >= 0 && name.Find("NO") >= 0; }, log);
}

AUVXTable* MakeMergedModelTable(AUVXFileList& inputs, const std::vector<double>& dayOffsets,
                                const ASRCIDMaps& sourceMaps, const ASRCIDMaps& antennaMaps, double tMin,
                                double tMax) {
  const int n = inputs.count();
  std::vector<TablePtr> tables((size_t)n);
  const AUVXTable* first = nullptr;
  for (int i = 0; i < n; ++i) {
    tables[(size_t)i].reset(inputs(i)->GetTable("IM"));
    if (tables[(size_t)i] && !first) first = tables[(size_t)i].get();
  }
  if (!first) return nullptr;
  const int timeCol = firstColumn(*first, [](const CString& s) { return s == "TIME"; });
  const int srcCol = lastColumnStarting(*first, "SOURCE");
  const int antCol = lastColumnStarting(*first, "ANTENNA");
  const int timeOff = first->ColumnOffset(timeCol), srcOff = first->ColumnOffset(srcCol),
            antOff = first->ColumnOffset(antCol);
  const int rs = first->rowSize();
  // A row must hold an 8-byte time with a 4-byte interval right after it, plus a 4-byte source and
  // antenna number. A missing column or a shorter row gives no table.
  if (timeOff < 0 || srcOff < 0 || antOff < 0 || timeOff + 12 > rs || srcOff + 4 > rs || antOff + 4 > rs)
    return nullptr;
  // Tables shaped unlike the first take no part.
  int total = 0;
  for (auto& t : tables) {
    if (t && t->rowSize() != rs) t.reset();
    if (t) total += t->rows();
  }
  TablePtr out(emptyLike(*first, total));
  if (!out) return nullptr;
  // Reads through memcpy, as a field in a packed row need not be aligned; the third argument only
  // sets the type.
  auto get = [](const char* row, int off, auto v) {
    std::memcpy(&v, row + off, sizeof(v));
    return v;
  };
  std::vector<int> next((size_t)n, 0);
  // Each step takes the earliest row not yet used, on the common time scale. Equal times go to the
  // smaller antenna number as stored in the input, then to the earlier input. Since total is the
  // sum of the rows, a row is found every time.
  for (int r = 0; r < total; ++r) {
    int best = -1;
    double bestT = 0;
    int32_t bestA = 0;
    for (int i = 0; i < n; ++i) {
      const AUVXTable* t = tables[(size_t)i].get();
      if (!t || next[(size_t)i] >= t->rows()) continue;
      const char* row = t->row(next[(size_t)i]);
      double T = get(row, timeOff, 0.0) + dayOffsets[(size_t)i];
      int32_t A = get(row, antOff, (int32_t)0);
      if (best < 0 || T < bestT || (T == bestT && A < bestA)) {
        best = i;
        bestT = T;
        bestA = A;
      }
    }
    char* o = out->row(r);
    std::memcpy(o, tables[(size_t)best]->row(next[(size_t)best]++), (size_t)rs);
    // Numbers are mapped with the maps of the input the row came from, and the shifted time is
    // written back over the original.
    int32_t a = MapNumber(*antennaMaps(best), get(o, antOff, (int32_t)0));
    int32_t s = MapNumber(*sourceMaps(best), get(o, srcOff, (int32_t)0));
    std::memcpy(o + antOff, &a, 4);
    std::memcpy(o + srcOff, &s, 4);
    std::memcpy(o + timeOff, &bestT, 8);
  }
  std::vector<char> kept;
  int rows = 0;
  std::set<std::tuple<double, float, int32_t, int32_t>> seen;
  for (int r = 0; r < total; ++r) {
    const char* row = out->row(r);
    double T = get(row, timeOff, 0.0);
    float I = get(row, timeOff + 8, 0.0f);
    // T is treated as the middle of the interval I, and a row stays if it overlaps the data. With
    // T = 0.5 and I = 0.02 the row reaches 0.51, so it is kept for tMin = 0.505 and dropped for
    // tMin = 0.52.
    if (T - I / 2 > tMax || T + I / 2 < tMin) continue;
    // Compared after mapping, so the same row supplied by two inputs is kept once even if they
    // numbered it differently.
    if (!seen.insert({T, I, get(row, antOff, (int32_t)0), get(row, srcOff, (int32_t)0)}).second) continue;
    kept.insert(kept.end(), row, row + rs);
    ++rows;
  }
  out->SetData(rows, rs, kept.data());
  return out.release();
}

AUVXTable* MakeMergedScanTable(AUVXFileList& inputs, const ASRCIDMaps& sourceMaps, double solInt) {
  std::vector<AUVXSkanList> lists;
  for (int i = 0; i < inputs.count(); ++i) {
    TablePtr t(inputs(i)->GetTable("SL"));
    AUVXSkanList l;
    // One input without a readable scan list means no merged list at all; the merge then goes on
    // without this table.
    if (!t || !l.Create(*t)) return nullptr;
    lists.push_back(l);
  }
  if (lists.empty()) return nullptr;
  int m = lists[0].GetStartMJD();
  for (auto& l : lists) m = std::min(m, l.GetStartMJD());
  AUVXSkanList out;
  for (size_t i = 0; i < lists.size(); ++i)
    for (int k = 0; k < lists[i].count(); ++k) {
      AUVXSkanListItem s = lists[i](k);
      // Scan times are days from the list's own start date. With lists starting on days 60000 and
      // 60001, scans of the second move by 1.
      const double d = lists[i].GetStartMJD() - m;
      s.tStart += d;
      s.tStop += d;
      s.source = MapNumber(*sourceMaps((int)i), s.source);
      out.Add(s);
    }
  // The stable sort keeps scans with equal start times in input order.
  std::stable_sort(out.lpArray(), out.lpArray() + out.count(),
                   [](const AUVXSkanListItem& a, const AUVXSkanListItem& b) { return a.tStart < b.tStart; });
  out.SetStartMJD(m);
  out.SetSolutionInterval(solInt);
  return out.ToZIDTable();
}
