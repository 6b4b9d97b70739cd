/*
 * Walks the records of one source by stepping through the index runs that NextEntry accepts.
 * Select counts the records and finds the first run, then GetIndex hands out one number per call
 * until the count is reached. Subclasses narrow the selection by overriding IsDropPosItem.
 */
#include "zid/AUVXPosIndex.h"

#include <memory>

#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/ZIDProgress.h"

AUVXPosIndex::AUVXPosIndex(AUVXFile* file, int source, CProgressCtrl* progress)
    : m_source(source), m_pFile(file), m_pProgress(progress) {
  std::unique_ptr<AUVXTable> nx(file ? file->GetTable("NX") : nullptr);
  if (nx) m_index.Init(*nx);
  m_FqS = m_index.FreqSelForSrc(source);
  zid::StartPercent(m_pProgress);
  // A virtual call in this constructor reaches only the base filter, so a subclass must call
  // Select again.
  Select(0);
}

AUVXPosIndex::~AUVXPosIndex() {}

int AUVXPosIndex::IsDropPosItem(AUVXPositionItem& item) { return item.source != m_source; }

int AUVXPosIndex::NextEntry(int k) {
  if (!m_pFile) return -1;
  return m_index.NextRun(k, m_pFile->count(), [this](AUVXPositionItem& e) { return !IsDropPosItem(e); });
}

void AUVXPosIndex::Select(int seek) {
  m_count = m_index.CountRuns([this](int k) { return NextEntry(k); });
  m_entry = NextEntry(0);
  if (m_entry < 0) return;
  m_next = m_index(m_entry).first;
  if (seek) m_pFile->SeekUVGroup(m_next - 1);
}

int AUVXPosIndex::GetIndex(int& record) {
  if (m_entry < 0 || m_delivered >= m_count) return 0;
  if (m_next > m_index(m_entry).last) {
    m_entry = NextEntry(m_entry + 1);
    if (m_entry < 0) return 0;
    m_next = m_index(m_entry).first;
  }
  // Index records count from 1, the result from 0: a run from 11 to 13 delivers 10, 11 and 12.
  record = m_next - 1;
  ++m_delivered;
  if (m_pProgress) zid::SendPercent(m_pProgress, zid::Percent(m_delivered, m_count), m_lastPercent);
  ++m_next;
  return 1;
}

AUVXFreqs* AUVXPosIndex::GetFreqs() { return m_pFile ? new AUVXFreqs(*m_pFile, m_FqS) : nullptr; }

AUVXPosIndex_FqS::AUVXPosIndex_FqS(AUVXFile* file, int source, int freqSel, CProgressCtrl* progress)
    : AUVXPosIndex(file, source, progress) {
  // Must be set before Select, whose filter compares against it.
  m_FqS = freqSel;
  Select(1);
}

int AUVXPosIndex_FqS::IsDropPosItem(AUVXPositionItem& item) {
  return item.source != m_source || item.freqSel != m_FqS;
}
