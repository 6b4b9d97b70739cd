#include "interaction/trackers/AAreaBitFill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <platcore/uihooks.h>
#include <platgui/resources.h>

#include "interaction/trackers/TrackerIds.h"

void AAreaBitFill::FillMatrix(ABitMatrix& mask, CPoint* points, int n) { Fill(mask, points, n, 50); }

void AAreaBitFill::SearchYMinMax(const POINT* points, int n) {
  yMin = n > 0 ? points[0].y : 32767;
  yMax = n > 0 ? points[0].y : -32767;
  for (int i = 1; i < n; ++i) {
    yMin = std::min(yMin, (int32_t)points[i].y);
    yMax = std::max(yMax, (int32_t)points[i].y);
  }
}

void AAreaBitFill::Insert(AMatrix<short>& table, int x, int y) {
  const int row = y - rowFirst_;
  if (row < 0 || row >= (int)table.rows()) return;
  short* r = table.row((unsigned)row);
  if (r[0] >= (int)table.columns() - 1) {
    overflow_ = true;
    return;
  }
  r[++r[0]] = (short)std::clamp(x, xLow_, xHigh_);
}

void AAreaBitFill::Cross(AMatrix<short>& table, int y) {
  if (y == y1) {
    // A vertex counts twice where it is a local extremum, else once (as the end of the edge before).
    if ((y1 > y2 && y1 > yPrev) || (y1 < y2 && y1 < yPrev)) Insert(table, x1, y);
    return;
  }
  const int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y - y1, h = (int64_t)y2 - y1;
  int64_t x;
  if (dx > -2147483648LL && dx < 2147483648LL && dy > -2147483648LL && dy < 2147483648LL)
    x = x1 + dx * dy / h;
  else  // vertices far apart: the product needs more than 64 bits
    x = (int64_t)((__int128)x1 + (__int128)dx * dy / h);
  Insert(table, (int)(x < xLow_ ? xLow_ : (x > xHigh_ ? xHigh_ : x)), y);
}

void AAreaBitFill::FillLine(ABitMatrix& mask, int xa, int xb, int y) {
  if (xa > xb) std::swap(xa, xb);
  if (y < 0 || y >= mask.Rows() || xb < 0 || xa >= mask.Columns()) return;
  xa = std::max(xa, 0);
  xb = std::min(xb, mask.Columns() - 1);
  unsigned char* row = reinterpret_cast<unsigned char*>(mask.lpArray()) + (size_t)y * (size_t)mask.BytesPerRow();
  const int ba = xa >> 3, bb = xb >> 3;
  const unsigned char first = (unsigned char)(0xFFu << (xa & 7));
  const unsigned char last = (unsigned char)(0xFFu >> (7 - (xb & 7)));
  if (ba == bb) {
    row[ba] |= (unsigned char)(first & last);
    return;
  }
  row[ba] |= first;
  if (bb > ba + 1) std::memset(row + ba + 1, 0xFF, (size_t)(bb - ba - 1));
  row[bb] |= last;
}

void AAreaBitFill::Fill(ABitMatrix& mask, const POINT* points, int n, int maxCrossings) {
  if (!points || n < 1) return;
  SearchYMinMax(points, n);
  // Only the rows of the mask can take bits; the rest of the polygon needs no table.
  const int first = std::max(yMin, 0), last = std::min(yMax, mask.Rows() - 1);
  xLow_ = -1;
  xHigh_ = std::min(mask.Columns(), 32767);
  overflow_ = false;
  AMatrix<short> table;
  rowFirst_ = first;
  if (first <= last) {
    table.reSize((unsigned)(last - first + 1), (unsigned)(maxCrossings + 1));
    if (!table.lpMatrix()) return;
    table.Zero();
  }
  // The row of the nearest earlier vertex (cyclically) off each vertex's row, found in one pass: the last
  // vertex before the vertex's run of equal rows; its own row when every vertex lies on one row.
  std::vector<int32_t> before((size_t)n);
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (points[i].y != points[(i + n - 1) % n].y) start = i;
  if (start < 0) {
    for (int i = 0; i < n; ++i) before[(size_t)i] = points[i].y;
  } else {
    int32_t last = points[(start + n - 1) % n].y;
    for (int k = 0; k < n; ++k) {
      const int i = (start + k) % n, p = (i + n - 1) % n;
      if (points[i].y != points[p].y) last = points[p].y;
      before[(size_t)i] = last;
    }
  }
  for (int i = 0; i < n; ++i) {
    x1 = points[i].x;
    y1 = points[i].y;
    const POINT& e = points[i + 1 < n ? i + 1 : 0];
    x2 = e.x;
    y2 = e.y;
    yPrev = before[(size_t)i];
    if (y1 == y2) {
      FillLine(mask, x1, x2, y1);
      continue;
    }
    if (first > last) continue;
    const int lo = std::max(std::min(y1, y2), first), hi = std::min(std::max(y1, y2), last);
    for (int y = lo; y <= hi; ++y) Cross(table, y);
  }
  for (unsigned r = 0; r < table.rows(); ++r) {
    short* row = table.row(r);
    const int count = row[0];
    // Few crossings a row: insertion sort.
    for (int a = 2; a <= count; ++a) {
      const short v = row[a];
      int b = a - 1;
      while (b >= 1 && row[b] > v) {
        row[b + 1] = row[b];
        --b;
      }
      row[b + 1] = v;
    }
    for (int a = 1; a + 1 <= count; a += 2) FillLine(mask, row[a], row[a + 1], rowFirst_ + (int)r);
  }
  if (overflow_) {
    const plat::res::StringDef* text = plat::res::FindString(IDS_TRK_MANY_FILL_POINTS);
    AfxMessageBox(text ? text->text : "Many Area fill point", MB_OK);
  }
}
