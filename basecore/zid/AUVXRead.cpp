/*
 * Delivers the records of one source, or of one source in one frequency setup, by walking the
 * entries of a position index. The constructors pick the matching entries and seek to the first;
 * each GetUVGVis call then hands out one record from a block read ahead and moves to the next
 * matching entry when the current one is used up. Block reads continue from wherever the file
 * position was left, so other use of the file in between must restore it.
 */
#include "zid/AUVXRead.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <platcore/uihooks.h>

#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDProgress.h"

AUVXBaseRead::AUVXBaseRead(AUVXFile* file, CProgressCtrl* progress) : m_pFile(file), m_pProgress(progress) {}

AUVXBaseRead::~AUVXBaseRead() {}

AUVXFreqs* AUVXBaseRead::GetFreqs() {
  if (m_pFreqs && m_cachedFqS == m_FqS) return m_pFreqs.get();
  m_cachedFqS = m_FqS;
  // Building the list works on the same file object, and the next LoadBlock reads from the current
  // position, so the position is put back afterwards.
  __int64 pos = m_pFile->GetPos();
  // Built before the old list goes, so that a new list is a new object.
  std::unique_ptr<AUVXFreqs> f(new AUVXFreqs(*m_pFile, m_FqS));
  m_pFreqs = std::move(f);
  if (pos >= 0) m_pFile->Seek(pos);
  return m_pFreqs.get();
}

void AUVXBaseRead::StartProgress() { zid::StartPercent(m_pProgress); }

void AUVXBaseRead::Progress(int done, int total) {
  if (m_pProgress) zid::SendPercent(m_pProgress, zid::Percent(done, total), m_lastPercent);
}

const char* AUVXBaseRead::Unpack(const char* p, AUVXGroup& group, AUVXVisibility& vis) {
  std::memcpy((void*)&group, p, zid::kGroupSize);
  return vis.load(const_cast<char*>(p) + zid::kGroupSize);
}

int AUVXBaseRead::Fail() {
  m_failed = 1;
  return 0;
}

AUVXRead::AUVXRead(AUVXFile* file, int source, CProgressCtrl* progress)
    : AUVXBaseRead(file, progress), m_source(source) {
  std::unique_ptr<AUVXTable> nx(file ? file->GetTable("NX") : nullptr);
  if (!nx)
    AfxMessageBox("AUVXREAD NX=NULL", MB_OK);
  else
    m_index.Init(*nx);
  m_FqS = m_index.FreqSelForSrc(source);
  StartProgress();
  // A virtual call made here still runs this class's IsDropPosItem, so a derived class with its
  // own filter has to call Select again.
  Select();
}

AUVXRead::~AUVXRead() {}

int AUVXRead::IsDropPosItem(AUVXPositionItem& item) { return item.source != m_source; }

int AUVXRead::NextEntry(int k) {
  if (!m_pFile) return -1;
  return m_index.NextRun(k, m_pFile->count(), [this](AUVXPositionItem& e) { return !IsDropPosItem(e); });
}

void AUVXRead::Select() {
  m_count = m_index.CountRuns([this](int k) { return NextEntry(k); });
  m_entry = -1;
  int k = NextEntry(0);
  if (k >= 0) Enter(k);
}

// Index entries count records from 1 and SeekUVGroup from 0: an entry whose first record is 101
// seeks to 100. Records still held from the previous entry are dropped.
int AUVXRead::Enter(int k) {
  m_entry = k;
  m_next = m_index(k).first;
  m_blockCount = m_blockNext = 0;
  if (!m_pFile->SeekUVGroup(m_next - 1)) {
    m_entry = -1;
    return Fail();
  }
  return 1;
}

int AUVXRead::GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& record) {
  if (m_failed || m_entry < 0 || m_delivered >= m_count) return 0;
  if (m_next > m_index(m_entry).last) {
    int k = NextEntry(m_entry + 1);
    if (k < 0) {
      m_entry = -1;
      return 0;
    }
    if (!Enter(k)) return 0;
  }
  const int recSize = m_pFile->recSize();
  // Checked before recSize is used as a divisor and before Unpack copies values into vis.
  if ((long long)vis.count() * zid::kComplexSize != m_pFile->visSize() || recSize <= zid::kGroupSize) {
    m_entry = -1;
    return Fail();
  }
  if (m_blockNext == m_blockCount) {
    if (!m_block) {
      // With records of 1000 bytes a block holds 1048576 / 1000 = 1048 of them, or fewer when the
      // selection is smaller; a record larger than the block still gets room for one.
      m_blockRecords = std::max(1, std::min(kBlockBytes / recSize, m_count));
      m_block.reset(new (std::nothrow) char[(size_t)m_blockRecords * recSize]);
      if (!m_block) {
        m_entry = -1;
        return Fail();
      }
    }
    if (!LoadBlock(recSize)) {
      m_entry = -1;
      return Fail();
    }
  }
  Unpack(m_block.get() + (size_t)m_blockNext++ * recSize, group, vis);
  ++m_delivered;
  m_FqS = group.fqSel;
  record = m_next - 1;
  Progress(m_delivered, m_count);
  ++m_next;
  return 1;
}

// The next records of the entry from the position the previous read or the entry's seek left,
// a block at a time; when the block is short, the whole records that are there.
int AUVXRead::LoadBlock(int recSize) {
  // Never reads past the entry: with last = 10 and m_next = 8, three records remain.
  const int n = std::min(m_blockRecords, m_index(m_entry).last - m_next + 1);
  m_blockNext = 0;
  m_blockCount = 0;
  if (n < 1) return 0;
  if (m_pFile->Read(m_block.get(), n * recSize)) {
    m_blockCount = n;
    return 1;
  }
  // After a failed block read the position is not relied on; the records are read again one by
  // one, to keep those that are complete.
  if (!m_pFile->SeekUVGroup(m_next - 1)) return 0;
  while (m_blockCount < n && m_pFile->Read(m_block.get() + (size_t)m_blockCount * recSize, recSize)) ++m_blockCount;
  return m_blockCount > 0;
}

AUVXRead_FqS::AUVXRead_FqS(AUVXFile* file, int source, int freqSel, CProgressCtrl* progress)
    : AUVXRead(file, source, progress), m_selFqS(freqSel) {
  // The base constructor selected by source alone. Its result, including a failed seek, is
  // discarded, and the selection is made again now that m_selFqS is set.
  m_FqS = freqSel;
  m_failed = 0;
  Select();
}

int AUVXRead_FqS::IsDropPosItem(AUVXPositionItem& item) {
  return item.source != m_source || item.freqSel != m_selFqS;
}
