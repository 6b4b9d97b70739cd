/*
 * Turns a picture into a map of grey values. Convert opens a scratch file, reads the pixels,
 * averages and rescales them in a matrix, and writes header, limits and matrix. Only then is the
 * scratch file renamed to the output, so a failed write does not leave a half-written map under
 * that name.
 */
#include "PicmapConvert.h"

#include <cmath>
#include <vector>

#include <platcore/CProgressCtrl.h>
#include <platcore/files.h>
#include <platgui/CImage.h>
#include <platgui/gdi.h>

#include "foundation/FilePath.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"

namespace picmap {

namespace {

// The picture's pixels as 0x00RRGGBB, top row first; empty when they cannot be read.
std::vector<uint32_t> pixelsOf(const CImage& picture) {
  int w = picture.GetWidth(), h = picture.GetHeight();
  std::vector<uint32_t> px;
  if (w <= 0 || h <= 0) return px;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;  // top-down
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  px.resize((size_t)w * (size_t)h);
  // GetDIBits returns the number of rows read; anything short of h counts as a failure and empties
  // the result.
  if (GetDIBits(nullptr, (HBITMAP)picture, 0, (UINT)h, px.data(), &bmi, DIB_RGB_COLORS) != h) px.clear();
  return px;
}

}  // namespace

DWORD Convert(const CImage& picture, const PicmapJob& job, CProgressCtrl* bar, CString& message) {
  AMapFile file;
  CString scratch;
  if (!OpenScratchFile(job.output, file, scratch)) {
    message = CString("Can`t create file: ") + job.output;
    return 1;
  }
  // Closes the file before removing it, then supplies the message and the return code for every
  // failure after the scratch file is open.
  auto fail = [&]() {
    file.Close();
    plat::removeFile(scratch);
    message = CString("Can`t write file: ") + job.output;
    return (DWORD)1;
  };
  const int W = picture.GetWidth(), H = picture.GetHeight();
  if (bar) bar->SetWindowText("Converting...   %d%%");
  std::vector<uint32_t> px = pixelsOf(picture);
  // Rows are the picture's y and columns its x, with the top row of the picture as row 0.
  AMatrix<float> m((unsigned)std::max(H, 0), (unsigned)std::max(W, 0));
  if (px.empty() || m.size() != px.size() || !m.lpMatrix()) return fail();

  double lo = 1e38, hi = -1e38;
  int last = -1;
  for (int x = 0; x < W; ++x) {
    int percent = (int)((x + 1) * 100.0 / W + 0.5);
    // Updates the bar only when the rounded percentage changes; at 200 columns, the first two both
    // give 1.
    if (percent != last && bar) bar->SetPos(percent);
    last = percent;
    for (int y = 0; y < H; ++y) {
      uint32_t c = px[(size_t)y * W + x];
      // The plain mean of red, green and blue: pure red gives 255 / 3 = 85.
      float grey = (float)((((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3.0);
      m((unsigned)y, (unsigned)x) = grey;
      lo = std::min(lo, (double)grey);
      hi = std::max(hi, (double)grey);
    }
  }
  // One grey value everywhere maps to the value minimum.
  const double zmin = job.range.z.min, zmax = job.range.z.max, span = hi - lo;
  for (uint64_t k = 0; k < m.size(); ++k) {
    // Scales the greys found to 0 .. 1: with lo 50 and hi 200, a grey of 125 becomes 0.5. A zmin
    // above zmax then inverts the map.
    float f = span > 0 ? (float)((m.lpMatrix()[k] - lo) / span) : 0.0f;
    m.lpMatrix()[k] = (float)(zmin + (zmax - zmin) * f);
  }

  AMapHeader h;
  h.SetSource(getfName(job.output).Left(15));
  h.epoch = 2000;
  h.ra = h.dec = 0;
  h.SetUnit(job.unit.Left(15));
  h.mix = AStokesMix(0, AStokesItem(0, 0), AStokesItem(0, 0));
  h.freq = 1e9;
  h.obsDate = 0;
  // The chain stops at the first failure, so the rename happens only after everything was written
  // and closed.
  if (!h.Store(file) || !file.PutMinMax(job.range) || !file.PutMatrix(m, AMatrixRect(0, 0, H - 1, W - 1)) ||
      !file.Close() || plat::renameFile(scratch, job.output) != 0)
    return fail();
  return 0;
}

}  // namespace picmap
