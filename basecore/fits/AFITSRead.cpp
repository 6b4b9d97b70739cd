#include "fits/AFITSRead.h"

#include <cstring>
#include <new>

#include <platcore/CProgressCtrl.h>

#include "fits/AFITS.h"
#include "foundation/ABackgroundJob.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace {
// At least a mebibyte of groups a read, which stays in the cache until it is decoded; blocks read ahead
// come from another core anyway, and four mebibytes of them hand over to the reading thread less often.
constexpr int kBlockBytes = 1 << 20;
constexpr int kAheadBytes = 4 << 20;

// Groups of a block of about that many bytes: at least one, at most every group.
int32_t groupsFor(int bytes, int32_t groupSize, int32_t total) {
  int32_t per = bytes / groupSize;
  if (per < 1) per = 1;
  return per < total ? per : total;
}
}  // namespace

int ABaseFITSRead::GetUVGVis(AUVXGroup&, AUVXVisibility&, int&) { return 1; }

int AFITSRead::GroupsReadable(AFITS& fits) {
  const AFITSmain* m = fits.GetMain();
  if (!m) return 0;
  int bitpix = m->GetBITPIX();
  // The group must be the parameters and then COMPLEX 3 x STOKES x FREQ x IF values, as the
  // values are read; anything else would be read out of step or past the group.
  AUVXVisibility shape(fits);
  int64_t need = (int64_t)AFITS::BytesOf(bitpix) * (m->GetPCOUNT() + 3 * (int64_t)shape.count());
  return AFITS::IsConverted(bitpix) && m->GetGroupSize() > 0 && need == m->GetGroupSize();
}

AFITSRead::AFITSRead(AFITS* fits, CProgressCtrl* progress)
    : ABaseFITSRead(fits, progress), m_file(fits), m_bar(progress) {
  if (m_bar) m_bar->SetRange(0, 100);
  const AFITSmain* m = fits ? fits->GetMain() : nullptr;
  if (!m) {
    m_failed = 1;
    return;
  }
  m_total = m->GetGCOUNT() > 0 ? m->GetGCOUNT() : 0;
  m_groupSize = m->GetGroupSize();
  if (!GroupsReadable(*fits)) {
    m_failed = 1;
    return;
  }
  m_IFs = fits->IFs();
  m_channels = fits->Channels();
  m_stokes = fits->Stokes();
  m_values = AUVXVisibility(*fits).count();
  if (m_total == 0) return;
  // The block buffer is made by the first read, at the size the read ahead may still choose.
  m_perBlock = groupsFor(kBlockBytes, m_groupSize, m_total);
  if (!fits->SeekToGroup(0)) {
    m_failed = 1;
    return;
  }
  m_left = m_total;
}

AFITSRead::~AFITSRead() {
  m_job.reset();
  delete[] m_buffer;
}

void AFITSRead::ReadAhead() {
  if (m_failed || m_left <= 0 || m_job) return;
  // Nothing read yet: the blocks grow to the read-ahead size.
  if (!m_buffer) m_perBlock = groupsFor(kAheadBytes, m_groupSize, m_total);
  m_ahead.reset(new (std::nothrow) char[(size_t)m_groupSize * (size_t)m_perBlock]);
  if (m_ahead) m_job.reset(new ABackgroundJob);
}

int AFITSRead::LoadBlock() {
  if (m_cutShort) m_failed = 1;
  if (m_left <= 0 || m_failed) return 0;
  if (!m_buffer) m_buffer = new (std::nothrow) char[(size_t)m_groupSize * (size_t)m_perBlock];
  if (!m_buffer) {
    m_failed = 1;
    m_left = 0;
    return 0;
  }
  if (m_left < m_perBlock) m_perBlock = m_left;
  int fetched = 0;
  if (m_aheadGroups > 0) {
    m_job->Wait();
    // A read that fell short is done again here, where a file cut short is handled.
    fetched = m_aheadOk && m_aheadGroups == m_perBlock;
    m_aheadGroups = 0;
    if (fetched) {
      char* b = m_buffer;
      m_buffer = m_ahead.release();
      m_ahead.reset(b);
      std::swap(m_now, m_next);
    }
  }
  int64_t bytes = (int64_t)m_groupSize * m_perBlock;
  if (!fetched && (!m_file->SeekToGroup(m_loaded) || !m_file->GetFile()->ReadL(m_buffer, bytes))) {
    // A file cut short: the whole groups still there, then the end.
    int whole = 0;
    while (whole < m_perBlock && m_file->SeekToGroup(m_loaded + whole)) ++whole;
    if (whole == 0 || !m_file->SeekToGroup(m_loaded) ||
        !m_file->GetFile()->ReadL(m_buffer, (int64_t)m_groupSize * whole)) {
      m_failed = 1;
      m_left = 0;
      return 0;
    }
    m_perBlock = whole;
    m_left = whole;
    m_cutShort = 1;
  }
  m_decoded = m_job != nullptr;
  if (m_decoded && !fetched) Decode(m_buffer, m_perBlock, m_now);
  m_inBlock = 0;
  m_left -= m_perBlock;
  m_loaded += m_perBlock;
  m_pos = m_buffer;
  if (m_job && m_left > 0 && !m_cutShort) {
    int32_t first = m_loaded, n = m_left < m_perBlock ? m_left : m_perBlock;
    m_aheadGroups = n;
    m_job->Start([this, first, n] {
      m_aheadOk = m_file->SeekToGroup(first) && m_file->GetFile()->ReadL(m_ahead.get(), (int64_t)m_groupSize * n);
      if (m_aheadOk) Decode(m_ahead.get(), n, m_next);
    });
  }
  return 1;
}

void AFITSRead::Decode(char* block, int groups, Decoded& out) const {
  out.heads.resize((size_t)groups);
  out.values.resize((size_t)groups * (size_t)m_values);
  for (int k = 0; k < groups; ++k) {
    char* values = out.heads[(size_t)k].load(*m_file, block + (size_t)k * (size_t)m_groupSize);
    AUVXVisibility::decode(*m_file, values, out.values.data() + (size_t)k * (size_t)m_values, m_values);
  }
}

int AFITSRead::GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& number) {
  if (m_failed) return 0;
  if (m_delivered == m_loaded && !LoadBlock()) return 0;
  if (vis.IFs() != m_IFs || vis.channels() != m_channels || vis.stokes() != m_stokes)
    vis.GrowBy(m_IFs, m_channels, m_stokes);
  if (m_decoded) {
    group = m_now.heads[(size_t)m_inBlock];
    if (m_values > 0)
      std::memcpy((void*)vis.lpArray(), m_now.values.data() + (size_t)m_inBlock * (size_t)m_values,
                  (size_t)m_values * sizeof(AUVXComplex));
    ++m_inBlock;
  } else {
    char* next = m_pos + m_groupSize;
    vis.load(*m_file, group.load(*m_file, m_pos));
    m_pos = next;
  }
  ++m_delivered;
  if (m_bar) {
    int percent = (int)((double)m_delivered * 100.0 / m_total + 0.5);
    if (percent != m_lastPercent) {
      m_lastPercent = percent;
      m_bar->SetPos(percent);
    }
  }
  number = m_delivered - 1;
  return 1;
}
