/*
 * Groups a reader's records by time while holding one record in advance: the record that ends an
 * interval opens the next. GetTimeInterval fetches the first record on its first call, then feeds
 * AddToArray until the time reaches the limit or the reader runs out.
 */
#include "zid/AUVXTimeIntervalRead.h"

#include <cmath>

#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

AUVXTimeIntervalRead::AUVXTimeIntervalRead(AUVXRead* reader, double start, double end, double length)
    : m_Start(start), m_End(end), m_Length(length), m_pRead(reader) {
  if (m_pRead) m_pVis = new AUVXVisibility(m_pRead->zid());
  else m_bEnd = 1;
}

AUVXTimeIntervalRead::~AUVXTimeIntervalRead() { delete m_pVis; }

int AUVXTimeIntervalRead::IsDropUVVis(AUVXGroup& group, AUVXVisibility&, int) { return group.flags != 0; }

int AUVXTimeIntervalRead::ReadNext(bool fromStart) {
  while (m_pRead->GetUVGVis(m_Group, *m_pVis, m_Record)) {
    if (IsDropUVVis(m_Group, *m_pVis, m_Record)) continue;
    if (fromStart && m_Group.time < m_Start) continue;
    return 1;
  }
  return 0;
}

void* AUVXTimeIntervalRead::GetTimeInterval() {
  if (m_bFirst && !m_bEnd) {
    m_bFirst = 0;
    if (!ReadNext(true)) m_bEnd = 1;
  }
  if (m_bEnd) return nullptr;

  const double t = m_Group.time;
  double from, to, limit;
  if (m_Length > 0) {
    // The grid index stays a double: a tiny length must not overflow an int.
    double k = std::trunc((t - m_Start) / m_Length + m_Tolerance);
    // With start 0.1, length 0.5 and t = 1.3, k is 2 and the interval runs from 1.1 to 1.6.
    from = m_Start + k * m_Length;
    to = from + m_Length;
    limit = to;
  } else {
    from = to = t;
    limit = t + m_Tolerance;
  }
  if (from > m_End) {
    m_bEnd = 1;
    return nullptr;
  }
  // Lets a record stamped exactly at the end time join the last interval, and makes the final
  // check end the reading.
  if (limit == m_End) limit += m_Tolerance;

  AllocateArray();
  // The current record opens the interval, so no call returns an empty one.
  do {
    AddToArray(m_Group, *m_pVis, m_Record, from, to);
    if (!ReadNext(false)) {
      m_bEnd = 1;
      break;
    }
  } while (m_Group.time < limit);
  if (limit > m_End) m_bEnd = 1;
  return GetArray();
}
