#include "fits/AFITSRead.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <platcore/CProgressCtrl.h>

#include "fits/AFITS.h"
#include "foundation/ABlockPipeline.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDProgress.h"

namespace {
// At least a mebibyte of groups a read in place, which stays in the cache until it is decoded. Read ahead,
// blocks of 2 MiB keep the slots small and the hand-overs rare.
constexpr int kBlockBytes = 1 << 20;
constexpr int kAheadBytes = 2 << 20;
// Slots beyond the threads: the one the caller holds and one made ahead.
constexpr int kExtraSlots = 2;
// Groups of more bytes than this are read ahead unless told otherwise.
constexpr int64_t kAheadFrom = 16 << 20;
// Each thread reads its block in pieces that stay in the core's cache until they are decoded.
constexpr int kPieceBytes = 256 << 10;
constexpr int kMostThreads = 4;

// n bytes to memory without keeping them in this core's caches, where another core would have to fetch
// them from: the caller's core reads them from memory at full speed.
void streamOut(char* to, const char* from, size_t n) {
#if defined(__SSE2__)
  size_t head = (16 - ((uintptr_t)to & 15)) & 15;
  if (head > n) head = n;
  std::memcpy(to, from, head);
  to += head, from += head, n -= head;
  for (; n >= 64; n -= 64, to += 64, from += 64) {
    __m128i a = _mm_loadu_si128((const __m128i*)from), b = _mm_loadu_si128((const __m128i*)(from + 16)),
            c = _mm_loadu_si128((const __m128i*)(from + 32)), d = _mm_loadu_si128((const __m128i*)(from + 48));
    _mm_stream_si128((__m128i*)to, a);
    _mm_stream_si128((__m128i*)(to + 16), b);
    _mm_stream_si128((__m128i*)(to + 32), c);
    _mm_stream_si128((__m128i*)(to + 48), d);
  }
  _mm_sfence();
#endif
  std::memcpy(to, from, n);
}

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
  // values are read; anything else would be read out of step or past the group. A file without data axes
  // (NAXIS = 0) has no values to read.
  AUVXVisibility shape(fits);
  if (shape.count() <= 0) return 0;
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
  m_stride = Block::kHead + sizeof(AUVXComplex) * (size_t)m_values;
  // Looked up here, where it is made once, before any thread decodes.
  m->GroupParams();
  SendPercent(0);
  if (m_total == 0) return;
  m_perBlock = groupsFor(kBlockBytes, m_groupSize, m_total);
  if (!fits->SeekToGroup(0)) {
    m_failed = 1;
    return;
  }
  m_left = m_total;
}

AFITSRead::~AFITSRead() { m_pipeline.reset(); }

void AFITSRead::SetReadThreads(int threads) {
  if (!m_buffer && !m_pipeline) m_threads = threads < 0 ? 0 : threads;
}

void AFITSRead::SetBlockWork(BlockWork work) {
  if (!m_pipeline) m_work = std::move(work);
}

int AFITSRead::Slots() const { return m_threads > 0 ? m_threads + kExtraSlots : 1; }

void AFITSRead::SendPercent(int32_t count) {
  if (m_total <= 0) {
    m_nextPercentAt = 0x7fffffff;
    return;
  }
  const int percent = zid::Percent(count, m_total);
  zid::SendPercent(m_bar, percent, m_lastPercent);
  // The first count past this one that rounds to a higher percentage (past the end when none does).
  int64_t at = (int64_t)((percent + 0.5) * m_total / 100.0);
  if (at <= count) at = (int64_t)count + 1;
  while (at > (int64_t)count + 1 && zid::Percent(at - 1, m_total) > percent) --at;
  while (at <= m_total && zid::Percent(at, m_total) <= percent) ++at;
  m_nextPercentAt = at > 0x7fffffff ? 0x7fffffff : (int32_t)at;
}

// ---------------------------------------------------------------- in place

int AFITSRead::LoadBlock() {
  if (m_cutShort) m_failed = 1;
  if (m_left <= 0 || m_failed) return 0;
  if (!m_buffer && !m_buffer.Reset((size_t)m_groupSize * (size_t)m_perBlock)) {
    m_failed = 1;
    m_left = 0;
    return 0;
  }
  if (m_left < m_perBlock) m_perBlock = m_left;
  int64_t bytes = (int64_t)m_groupSize * m_perBlock;
  if (!m_file->SeekToGroup(m_loaded) || !m_file->GetFile()->ReadL(m_buffer.get(), bytes)) {
    // A file cut short: the whole groups still there, then the end.
    int whole = 0;
    while (whole < m_perBlock && m_file->SeekToGroup(m_loaded + whole)) ++whole;
    if (whole == 0 || !m_file->SeekToGroup(m_loaded) ||
        !m_file->GetFile()->ReadL(m_buffer.get(), (int64_t)m_groupSize * whole)) {
      m_failed = 1;
      m_left = 0;
      return 0;
    }
    m_perBlock = whole;
    m_left = whole;
    m_cutShort = 1;
  }
  m_left -= m_perBlock;
  m_loaded += m_perBlock;
  m_pos = m_buffer.get();
  return 1;
}

// ---------------------------------------------------------------- read ahead

int AFITSRead::StartAhead() {
  const AFITSmain* m = m_file->GetMain();
  // The groups whole in the file; those missing from a file cut short end the walk as a failure.
  int64_t size = m_file->GetFile() ? m_file->GetFile()->GetFileSize() : -1;
  int64_t room = size - m->GetDataStart();
  int64_t whole = room > 0 ? room / m_groupSize : 0;
  m_inFile = whole < m_total ? (int32_t)whole : m_total;
  m_available = m_inFile;
  m_perBlock = groupsFor(kAheadBytes, m_groupSize, m_total);
  const int64_t blocks = m_inFile > 0 ? (m_inFile + (int64_t)m_perBlock - 1) / m_perBlock : 0;
  if (blocks < m_threads) m_threads = blocks > 0 ? (int)blocks : 1;
  if (blocks > 0) {
    int ok = 1;
    m_slots.resize((size_t)Slots());
    for (Slot& s : m_slots)
      ok = ok && s.records.Reset(m_stride * (size_t)m_perBlock);
    m_raw.resize((size_t)m_threads);
    m_perPiece = groupsFor(kPieceBytes, m_groupSize, m_perBlock);
    for (ABlockBuffer& r : m_raw) ok = ok && r.Reset((size_t)m_groupSize * (size_t)m_perPiece);
    if (!m_work) {
      m_staging.resize((size_t)m_threads);
      for (ABlockBuffer& r : m_staging) ok = ok && r.Reset(m_stride * (size_t)m_perPiece);
    }
    if (!ok) {
      m_slots.clear();
      m_raw.clear();
      m_failed = 1;
      return 0;
    }
  }
  m_pipeline.reset(new ABlockPipeline(blocks, Slots(), m_threads,
                                      [this](int64_t b, int slot, int worker) { MakeBlock(b, slot, worker); }));
  return 1;
}

void AFITSRead::MakeBlock(int64_t block, int slot, int worker) {
  const int32_t first = (int32_t)(block * m_perBlock);
  const int32_t n = m_inFile - first < m_perBlock ? m_inFile - first : m_perBlock;
  char* raw = m_raw[(size_t)worker].get();
  const int64_t start = m_file->GetMain()->GetDataStart() + (int64_t)first * m_groupSize;
  Slot& s = m_slots[(size_t)slot];
  char* records = s.records.get();
  // Read in pieces that stay in the core's cache until they are decoded.
  int32_t whole = 0;
  while (whole < n) {
    const int32_t piece = n - whole < m_perPiece ? n - whole : m_perPiece;
    int64_t got = m_file->GetFile()->ReadAt(raw, (int64_t)piece * m_groupSize, start + (int64_t)whole * m_groupSize);
    int32_t read = got > 0 ? (int32_t)(got / m_groupSize) : 0;
    if (read > piece) read = piece;
    // Without work on the block the records go straight on to the caller's core: decoded here into a
    // piece that stays in this core's caches, then streamed out.
    char* to = m_work ? records + (size_t)whole * m_stride : m_staging[(size_t)worker].get();
    for (int32_t k = 0; k < read; ++k) {
      char* r = to + (size_t)k * m_stride;
      char* v = reinterpret_cast<AUVXGroup*>(r)->load(*m_file, raw + (size_t)k * (size_t)m_groupSize);
      AUVXVisibility::decode(*m_file, v, reinterpret_cast<AUVXComplex*>(r + Block::kHead), m_values);
    }
    if (!m_work) streamOut(records + (size_t)whole * m_stride, to, (size_t)read * m_stride);
    whole += read;
    if (read < piece) break;
  }
  s.count = whole;
  s.whole = whole == n;
  if (m_work && whole > 0) {
    Block b;
    b.records = records;
    b.stride = m_stride;
    b.count = whole;
    b.first = first;
    b.slot = slot;
    m_work(b);
  }
}

int AFITSRead::TakeBlock() {
  if (m_ended || m_failed) return 0;
  if (!m_pipeline && !StartAhead()) return 0;
  int slot = m_pipeline->Next();
  Slot* s = slot >= 0 ? &m_slots[(size_t)slot] : nullptr;
  if (!s || s->count == 0) {
    // After the last block, or a block of which no group was read.
    m_ended = 1;
    if (s || m_available < m_total) m_failed = 1;
    return 0;
  }
  m_now.records = s->records.get();
  m_now.stride = m_stride;
  m_now.count = s->count;
  m_now.first = (int32_t)((m_pipeline->Taken() - 1) * m_perBlock);
  m_now.slot = slot;
  m_inBlock = 0;
  // A read that fell short: its whole groups, then the end.
  if (!s->whole) m_available = m_now.first + s->count;
  return 1;
}

int AFITSRead::NextBlock(Block& block) {
  if (m_failed || m_total == 0) return 0;
  if (!m_pipeline) {
    if (m_buffer) return 0;  // walked in place already
    if (m_threads <= 0) m_threads = ABlockPipeline::Threads(kMostThreads);
  }
  if (m_delivered > 0 && m_delivered >= m_available) {
    // The block before ended the groups there are.
    m_ended = 1;
    if (m_available < m_total) m_failed = 1;
    return 0;
  }
  if (!TakeBlock()) return 0;
  block = m_now;
  m_delivered = m_now.first + m_now.count;
  return 1;
}

// ---------------------------------------------------------------- groups

int AFITSRead::GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& number) {
  if (m_failed) return 0;
  if (m_threads < 0) {
    m_threads = (int64_t)m_total * m_groupSize > kAheadFrom ? ABlockPipeline::Threads(kMostThreads) : 0;
  }
  if (m_threads > 0) {
    if (!m_pipeline || m_inBlock >= m_now.count) {
      if (m_pipeline && m_delivered >= m_available) {
        m_ended = 1;
        if (m_available < m_total) m_failed = 1;
        return 0;
      }
      if (!TakeBlock()) return 0;
    }
  } else if (m_delivered == m_loaded && !LoadBlock()) {
    return 0;
  }
  if (vis.IFs() != m_IFs || vis.channels() != m_channels || vis.stokes() != m_stokes)
    vis.GrowBy(m_IFs, m_channels, m_stokes);
  if (m_threads > 0) {
    const char* r = m_now.records + (size_t)m_inBlock * m_stride;
    std::memcpy((void*)&group, r, sizeof group);
    if (m_values > 0) std::memcpy((void*)vis.lpArray(), r + Block::kHead, (size_t)m_values * sizeof(AUVXComplex));
    ++m_inBlock;
  } else {
    char* next = m_pos + m_groupSize;
    vis.load(*m_file, group.load(*m_file, m_pos));
    m_pos = next;
  }
  ++m_delivered;
  Progress(m_delivered);
  number = m_delivered - 1;
  return 1;
}
