/*
 * Walks the index runs of the selected sources and hands out one group per call. The constructor
 * sizes the buffer, counts the groups to come and seeks to the first run. GetUVGVis then steps
 * from run to run and refills the buffer when the next group lies outside it. If the constructor
 * gives up early, m_entry stays -1 and reads return 0.
 */
#include "import/ASelectFITSRead.h"

#include <new>

#include <platcore/CProgressCtrl.h>
#include <platcore/uihooks.h>

#include "fits/AFITS.h"
#include "import/AFSrcSelect.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXVisibility.h"

ASelectFITSRead::ASelectFITSRead(AFITS* fits, AFSrcSelect* sources, AUVXPosition* index, CProgressCtrl* progress,
                                 int own)
    : ABaseFITSRead(fits, progress), m_file(fits), m_bar(progress), m_index(index), m_sources(sources), m_own(own) {
  const AFITSmain* m = fits ? fits->GetMain() : nullptr;
  if (!m || !index || !sources || !AFITSRead::GroupsReadable(*fits)) return;
  m_groupSize = m->GetGroupSize();
  // At least one group, however large; groups of 1000 bytes give 1048576 / 1000 = 1048.
  m_perBlock = (1 << 20) / m_groupSize > 1 ? (1 << 20) / m_groupSize : 1;
  if (!m_buffer.Reset((size_t)m_groupSize * (size_t)m_perBlock)) return;
  long long n = 0;
  for (int k = nextEntry(0); k >= 0; k = nextEntry(k + 1)) n += (long long)(*index)(k).last - (*index)(k).first + 1;
  m_toRead = n > 0x7fffffffLL ? 0x7fffffff : (int)n;
  m_entry = nextEntry(0);
  if (m_entry < 0) {
    AfxMessageBox("ASelectFITSRead - index out");
    return;
  }
  m_group = (*index)(m_entry).first - 1;
  fits->SeekToGroup(m_group);
  if (m_bar) m_bar->SetRange(0, 100);
}

ASelectFITSRead::~ASelectFITSRead() {
  if (m_own) delete m_index;
}

int ASelectFITSRead::nextEntry(int k) {
  for (; k < m_index->count(); ++k) {
    const AUVXPositionItem& e = (*m_index)(k);
    if (e.first < 1 || e.last < e.first) continue;
    int s = m_sources->Find(e.source);
    if (s < 0) {
      // One box for the run, however many entries lack their source.
      if (!m_noSrcShown) AfxMessageBox("ASelectFITSRead - no src");
      m_noSrcShown = 1;
      continue;
    }
    if ((*m_sources)(s).selected) return k;
  }
  return -1;
}

int ASelectFITSRead::GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& number) {
  if (m_entry < 0 || !m_buffer) return 0;
  int gcount = m_file->GetRecords();
  if (m_group >= gcount) return 0;
  // The 1-based last equals the 0-based number of the group after the run: records 11 to 20 are
  // used up at m_group 20.
  if (m_group >= (*m_index)(m_entry).last) {
    m_entry = nextEntry(m_entry + 1);
    if (m_entry < 0) return 0;
    m_group = (*m_index)(m_entry).first - 1;
    if (m_group >= gcount) return 0;
  }
  if (m_group < m_bufferFirst || m_group >= m_bufferFirst + m_inBuffer) {
    // The rest of the run, as far as the buffer holds it; of a file cut short the groups still whole.
    int32_t end = (*m_index)(m_entry).last < gcount ? (*m_index)(m_entry).last : gcount;
    int32_t n = end - m_group < m_perBlock ? end - m_group : m_perBlock;
    // The loop below halves the block, say 1000, 500, 250, until its last group can be reached; if
    // even one group cannot, n becomes 0 and the call fails.
    if (n < 1) n = 1;
    while (n > 0 && !m_file->SeekToGroup(m_group + n - 1)) n = n > 1 ? n / 2 : 0;
    // Emptied before the read, so that after a failure no later call takes the overwritten buffer
    // for valid groups.
    m_inBuffer = 0;
    if (n == 0 || !m_file->SeekToGroup(m_group) ||
        !m_file->GetFile()->ReadL(m_buffer.get(), (int64_t)m_groupSize * n))
      return 0;
    m_bufferFirst = m_group;
    m_inBuffer = n;
  }
  char* at = m_buffer.get() + (size_t)(m_group - m_bufferFirst) * (size_t)m_groupSize;
  if (vis.IFs() != m_file->IFs() || vis.channels() != m_file->Channels() || vis.stokes() != m_file->Stokes())
    vis.GrowBy(m_file->IFs(), m_file->Channels(), m_file->Stokes());
  vis.load(*m_file, group.load(*m_file, at));
  number = m_group++;
  ++m_read;
  if (m_bar && m_toRead > 0) {
    int percent = (int)((double)m_read * 100.0 / m_toRead + 0.5);
    if (percent != m_lastPercent) {
      m_lastPercent = percent;
      m_bar->SetPos(percent);
    }
  }
  return 1;
}
