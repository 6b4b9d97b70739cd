/*
 * Gathers the leakage systems of one interval and turns their solutions into gain items. Cell
 * makes a system when data first arrive for its IF and setup; Solve reduces and solves each one,
 * merges the IFs of a setup into one item per antenna and empties the cells for the next interval.
 */
#include "polar/AmpfixPage12Interval.h"

#include <gains/AGainArrayItem.h>

#include "polar/AmpfixPage12GainArray.h"

AmpfixPage12Interval::AmpfixPage12Interval(int IFs, const AArray<int>& setupIDs, const AArray<int>& antennas, int source)
    : m_IFs(IFs > 0 ? IFs : 1), m_setups(setupIDs), m_antennas(antennas), m_source(source),
      m_cells((size_t)m_IFs * (size_t)setupIDs.count()) {}

AmpfixPage12Solve& AmpfixPage12Interval::Cell(int i, int q) {
  // With 4 IFs, setup row 1 and IF 2 land in cell 6.
  std::unique_ptr<AmpfixPage12Solve>& cell = m_cells[(size_t)q * m_IFs + i];
  if (!cell) cell = std::make_unique<AmpfixPage12Solve>(m_antennas);
  return *cell;
}

bool AmpfixPage12Interval::Empty() const {
  for (const auto& c : m_cells)
    if (c) return false;
  return true;
}

int AmpfixPage12Interval::Solve(double start, double end, AmpfixPage12GainArray& gains, CString& status, int& shortRank,
                                std::vector<std::complex<double>>* P) {
  int made = 0;
  for (int q = 0; q < m_setups.count(); ++q) {
    std::vector<AGainArrayItem> items;
    int refAnt = -1;
    for (int i = 0; i < m_IFs; ++i) {
      std::unique_ptr<AmpfixPage12Solve>& cell = m_cells[(size_t)q * m_IFs + i];
      if (!cell) continue;
      AmpfixPage12Solve& sys = *cell;
      // An antenna without data leaves zero rows and columns, which would make the system rank
      // deficient. The call also shortens sys.m_antennas, so j below indexes the reduced list. A
      // system with no antenna left is passed over without a status line.
      if (sys.RemoveUnused() < 1) continue;
      const int r = sys.Solve(kTolerance);
      if (r != 0 && r != 1) {
        CString line;
        line.Format("FQ %d IF %d: no solution (%d)\r\n", m_setups(q), i + 1, r);
        status += line;
        continue;
      }
      if (r == 1) ++shortRank;
      if (P) P->push_back(sys.P());
      for (int j = 0; j < sys.m_antennas.count(); ++j) {
        const int antenna = sys.m_antennas(j);
        if (refAnt < 0) refAnt = antenna;
        AGainArrayItem* it = nullptr;
        // Looked up afresh for each antenna, because push_back may move the items and leave an
        // older pointer dangling.
        for (AGainArrayItem& e : items)
          if (e.antenna == antenna) it = &e;
        if (!it) {
          AGainArrayItem n;
          n.time = start;
          n.length = end - start;
          n.source = (int16_t)m_source;
          n.freqSel = (int16_t)m_setups(q);
          n.antenna = (int16_t)antenna;
          n.model = 2;
          n.refAnt = (int16_t)refAnt;
          // Room for every IF at once: an IF without a solution keeps its default entries, and
          // later IFs fill theirs in the same item.
          for (int k = 0; k < gains.GetIFs() * gains.GetStokes(); ++k) n.pars.Add(AGainParItem());
          items.push_back(n);
          it = &items.back();
        }
        const std::complex<double> DA = sys.DA(j), DB = sys.DB(j);
        AGainParItem &pa = it->pars(gains.Index(i, 0)), &pb = it->pars(gains.Index(i, 1));
        pa.c[0] = (float)DA.real(), pa.c[1] = (float)DA.imag();
        pb.c[0] = (float)DB.real(), pb.c[1] = (float)DB.imag();
      }
    }
    // Key 5 is the first antenna met in the setup's solutions.
    for (AGainArrayItem& e : items) {
      e.refAnt = (int16_t)refAnt;
      gains.Add(e);
      ++made;
    }
  }
  // The sums belong to this interval alone; kept cells would mix them into the next one.
  for (auto& c : m_cells) c.reset();
  return made;
}
