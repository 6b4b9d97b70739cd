/*
 * Delivers the records of a visibility file one by one out of large blocks. Both getters call
 * Ready, which loads the next block when the current one is used up, then Take, which steps
 * through it. After ReadAhead, a background job fills a second buffer while the first is consumed,
 * and the two are swapped; Quiet waits for a read in progress.
 */
#include "zid/AUVXFastRead.h"

#include "foundation/ABackgroundJob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDProgress.h"

AUVXFastRead::AUVXFastRead(AUVXFile* file, CProgressCtrl* progress) : AUVXBaseRead(file, progress) {
  m_total = file->count();
  m_recSize = file->recSize();
  int block = m_recSize > 0 ? kBlockBytes / m_recSize : 0;
  // A record longer than kBlockBytes still gets a block of one.
  if (block < 1) block = 1;
  if (block > m_total) block = m_total;
  m_block = block;
  m_unread = m_total;
  if (m_block > 0 && !m_buffer.Reset((size_t)m_block * (size_t)m_recSize)) Fail();
  file->SeekUVGroup(0);
  StartProgress();
}

AUVXFastRead::~AUVXFastRead() { m_job.reset(); }

void AUVXFastRead::ReadAhead() {
  if (m_job || m_failed || m_block <= 0) return;
  if (m_loaded == 0) {
    // Nothing read yet: blocks of 4 MiB, which hand over to the thread less often.
    int block = kAheadBytes / m_recSize;
    if (block > m_total) block = m_total;
    ABlockBuffer larger;
    if (block > m_block && larger.Reset((size_t)block * (size_t)m_recSize)) {
      m_buffer.swap(larger);
      m_block = block;
    }
  }
  // The next block would take all that is left, so a job would have nothing to fetch.
  if (m_unread <= m_block) return;
  if (m_ahead.Reset((size_t)m_block * (size_t)m_recSize)) m_job.reset(new ABackgroundJob);
}

void AUVXFastRead::Quiet() {
  if (m_job) m_job->Wait();
}

int AUVXFastRead::Ready() {
  if (m_failed) return 0;
  if (m_delivered < m_loaded) return 1;
  if (m_unread <= 0) return 0;
  // The last block may be short: 250 records in blocks of 100 load as 100, 100 and 50, the same
  // count the job was given.
  if (m_block > m_unread) m_block = m_unread;
  if (m_aheadCount > 0) {
    m_job->Wait();
    m_aheadCount = 0;
    if (!m_aheadOk) return Fail();
    m_buffer.swap(m_ahead);
  } else if (!m_pFile->ReadUVGroups(m_loaded, m_block, m_buffer.get())) {
    // Positioned at each block, so that whoever used the file in between does not matter.
    return Fail();
  }
  m_unread -= m_block;
  m_loaded += m_block;
  m_pRead = m_buffer.get();
  if (m_job && m_unread > 0) {
    // The job starts only after the swap, so it writes into the buffer just used up. It takes
    // copies of first and n, as it may outlast this call.
    const int first = m_loaded, n = m_unread < m_block ? m_unread : m_block;
    m_aheadCount = n;
    m_job->Start([this, first, n] { m_aheadOk = m_pFile->ReadUVGroups(first, n, m_ahead.get()); });
  }
  return 1;
}

const char* AUVXFastRead::Take(int& record) {
  const char* p = m_pRead;
  m_pRead += m_recSize;
  m_FqS = (int8_t)p[offsetof(AUVXGroup, fqSel)];
  ++m_delivered;
  Progress(m_delivered, m_total);
  record = m_delivered - 1;
  return p;
}

int AUVXFastRead::GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& record) {
  if (!Ready()) return 0;
  // Checked before Take, so a mismatch uses up no record.
  if ((long long)vis.count() * zid::kComplexSize + zid::kGroupSize != m_recSize) return Fail();
  Unpack(Take(record), group, vis);
  return 1;
}

int AUVXFastRead::GetView(AUVXRecordView& view, int& record) {
  if (!Ready()) return 0;
  if (m_recSize < zid::kGroupSize) return Fail();
  const char* p = Take(record);
  std::memcpy((void*)&view.group, p, zid::kGroupSize);
  // Points into the block buffer, so the values hold only until a later call loads another block.
  view.values = p + zid::kGroupSize;
  view.count = (m_recSize - zid::kGroupSize) / zid::kComplexSize;
  return 1;
}
