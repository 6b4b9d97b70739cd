// Picture files: BMP read and written here (checked field by field), other formats through Qt's image codecs.
#include <QBuffer>
#include <QImage>

#include <cstring>
#include <string>

#include "gdiimpl.h"
#include "platcore/files.h"
#include "platgui/pictures.h"

namespace plat {

namespace {

// 2^27 pixels. A DIB row never takes more than 4 bytes per pixel of width, padding included, so
// the bits stay within 2^29 bytes and the DWORD size fields cannot overflow.
constexpr long long kMaxPixels = 1LL << 27;
constexpr int64_t kMaxFile = 1LL << 30;

// The extension in lower case without its dot: "pics\A.JPG" gives "jpg". A dot before the last
// slash belongs to a directory, so "a.b/file" gives an empty string, as does a null path.
std::string extensionOf(const char* path) {
  std::string p = path ? path : "";
  size_t slash = p.find_last_of("/\\");
  size_t dot = p.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = p.substr(dot + 1);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& c : e) c = (char)std::tolower((unsigned char)c);
  return e;
}

// Formats that can be saved through Qt; null makes the save functions refuse the extension. "bmp"
// is absent because they handle it before asking here. Loading does not use this table.
const char* qtFormat(const std::string& ext) {
  if (ext == "png") return "PNG";
  if (ext == "jpg" || ext == "jpeg") return "JPG";
  if (ext == "tif" || ext == "tiff") return "TIFF";
  if (ext == "ppm") return "PPM";
  if (ext == "xpm") return "XPM";
  return nullptr;
}

bool readWhole(const char* path, std::vector<BYTE>& out) {
  FILE* f = streamOpen(path, "rb");
  if (!f) return false;
  int64_t n = streamFileSize(f);
  // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
  // read shorter than the size counts as failure.
  bool ok = n >= 0 && n <= kMaxFile;
  if (ok) {
    out.resize((size_t)n);
    ok = streamRead(out.data(), (size_t)n, f) == (size_t)n;
  }
  streamClose(f);
  return ok;
}

bool writeWhole(const char* path, const void* data, size_t n) {
  FILE* f = streamOpen(path, "wb");
  if (!f) return false;
  bool ok = streamWrite(data, n, f) == n;
  // streamClose comes first in the expression so that it runs even after a failed write. Its
  // result counts too, since buffered data may fail only when flushed at closing. A file that was
  // not fully written is then removed.
  ok = streamClose(f) == 0 && ok;
  if (!ok) removeFile(path);
  return ok;
}

// Number of palette entries present. A biClrUsed of 0 means the full palette, so 4 bits give 16; a
// larger value is capped, so 20 at 4 bits also gives 16. Above 8 bits there is no palette to
// count.
int colorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  int maxc = 1 << h.biBitCount;
  return h.biClrUsed ? (int)std::min<DWORD>(h.biClrUsed, (DWORD)maxc) : maxc;
}

// A packed DIB as a Qt image (indexed for palette pictures).
QImage dibToImage(const PackedDib& dib) {
  const BITMAPINFO* bmi = dib.Info();
  if (!bmi) return QImage();
  int w = dib.Width(), h = dib.Height(), bpp = dib.BitCount();
  bool topDown = bmi->bmiHeader.biHeight < 0;
  int row = DibRowBytes(w, bpp);
  const BYTE* bits = dib.Bits();
  if (bpp <= 8) {
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    // The palette starts right after the header, whose length is taken from biSize because longer
    // headers than BITMAPINFOHEADER are accepted.
    const auto* q = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bmi) + bmi->bmiHeader.biSize);
    for (int i = 0; i < dib.ColorCount(); ++i) table << qRgb(q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue);
    // Keeps the table from being empty, so that the clamp below cannot produce index -1.
    if (table.isEmpty()) table << qRgb(0, 0, 0);
    img.setColorTable(table);
    for (int y = 0; y < h; ++y) {
      // Bottom-up DIBs store the last row first: with h = 10, image row 0 is read from stored row
      // 9.
      const BYTE* s = bits + (size_t)(topDown ? y : h - 1 - y) * row;
      uchar* d = img.scanLine(y);
      for (int x = 0; x < w; ++x) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 reads the low half of byte
        // 2; at 1 bit, x = 10 reads byte 1 shifted right by 5.
        int v = bpp == 8 ? s[x] : bpp == 4 ? (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15 : (s[x >> 3] >> (7 - (x & 7))) & 1;
        // An index beyond the palette is drawn with the last entry.
        d[x] = (uchar)std::min(v, (int)table.size() - 1);
      }
    }
    return img;
  }
  // Above 8 bits, CreateDIBitmap does the decoding, colour masks included. The DC and the bitmap
  // are temporary and are deleted here, leaving only the image.
  HDC dc = CreateMeasuringDC();
  HBITMAP bmp = CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, bits, bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  QImage img = BitmapToImage(bmp);
  DeleteObject(bmp);
  return img.convertToFormat(QImage::Format_RGB32);
}

// Turns a Qt image into a bottom-up DIB: 8 bits for palette images, 32 bits for the rest. Returns
// 1 or 0 and assigns out only on success.
int fromImage(const QImage& src, PackedDib& out) {
  if (src.isNull()) return 0;
  QImage img = src;
  if (img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB)
    img = img.convertToFormat(QImage::Format_Indexed8);
  if (img.format() == QImage::Format_Indexed8) {
    QList<QRgb> table = img.colorTable();
    // At least one entry is written even for an empty colour table; the loop fills it with black.
    int n = std::clamp((int)table.size(), 1, 256);
    PackedDib dib;
    if (!dib.Create(img.width(), img.height(), 8, n)) return 0;
    RGBQUAD* q = dib.Colors();
    for (int i = 0; i < n; ++i) {
      QRgb c = i < table.size() ? table[i] : 0;
      q[i] = RGBQUAD{(BYTE)qBlue(c), (BYTE)qGreen(c), (BYTE)qRed(c), 0};
    }
    int row = DibRowBytes(img.width(), 8);
    // Rows are copied one by one, since they are flipped and the two row paddings need not agree.
    // Only the pixel bytes are copied; the padding stays zero from Create.
    for (int y = 0; y < img.height(); ++y)
      std::memcpy(dib.Bits() + (size_t)(img.height() - 1 - y) * row, img.constScanLine(y), (size_t)img.width());
    out = dib;
    return 1;
  }
  QImage rgb = img.convertToFormat(QImage::Format_RGB32);
  PackedDib dib;
  if (!dib.Create(rgb.width(), rgb.height(), 32, 0)) return 0;
  int row = DibRowBytes(rgb.width(), 32);
  for (int y = 0; y < rgb.height(); ++y) {
    BYTE* d = dib.Bits() + (size_t)(rgb.height() - 1 - y) * row;
    std::memcpy(d, rgb.constScanLine(y), (size_t)rgb.width() * 4);
    // Format_RGB32 keeps 0xff in the fourth byte, while in a BI_RGB DIB that byte is unused, so it
    // is zeroed.
    for (int x = 0; x < rgb.width(); ++x) d[4 * x + 3] = 0;
  }
  out = dib;
  return 1;
}

bool encode(const QImage& img, const char* format, QByteArray& out) {
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  return img.save(&buf, format);
}

// BMP bytes of a DIB (BI_RGB or bit fields, colour table as RGB quads).
bool bmpBytes(const BITMAPINFO* bmi, const void* bits, std::vector<BYTE>& out) {
  // The bits buffer has no length here: the caller must supply row bytes times height, as the
  // header describes.
  if (!bmi || !bits) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  bool fields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(fields && (bpp == 16 || bpp == 32))) return false;
  long long ah = std::llabs((long long)h.biHeight);
  if ((long long)h.biWidth * ah > kMaxPixels) return false;
  int colors = colorCount(h);
  size_t image = (size_t)DibRowBytes(h.biWidth, bpp) * (size_t)ah;
  // Bit fields add three DWORD masks, 12 bytes. An 8-bit picture with 256 colours gets its bits at
  // 14 + 40 + 1024 = 1078.
  size_t tableBytes = (size_t)colors * 4 + (fields ? 12 : 0);
  size_t offBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + tableBytes;
  BITMAPFILEHEADER fh{0x4D42, (DWORD)(offBits + image), 0, 0, (DWORD)offBits};
  BITMAPINFOHEADER ih = h;
  // A longer header is cut to the 40-byte one. The sign of biHeight is kept, so top-down bits can
  // be copied without reordering.
  ih.biSize = sizeof(BITMAPINFOHEADER);
  ih.biSizeImage = (DWORD)image;
  ih.biClrUsed = (DWORD)colors;
  out.resize(offBits + image);
  std::memcpy(out.data(), &fh, sizeof fh);
  std::memcpy(out.data() + sizeof fh, &ih, sizeof ih);
  const BYTE* src = reinterpret_cast<const BYTE*>(bmi);
  // The masks lie at offset 40 in both layouts: behind a 40-byte header, or inside a longer one.
  // In the output they always follow the header.
  if (fields) std::memcpy(out.data() + sizeof fh + sizeof ih, src + sizeof(BITMAPINFOHEADER), 12);
  // The source palette follows the full header, plus 12 bytes if the masks stand outside it.
  std::memcpy(out.data() + sizeof fh + sizeof ih + (fields ? 12 : 0),
              src + h.biSize + ((fields && h.biSize == sizeof(BITMAPINFOHEADER)) ? 12 : 0), (size_t)colors * 4);
  std::memcpy(out.data() + offBits, bits, image);
  return true;
}

// Reads a BMP file checking every field against the file's size; unsupported compressions return 2.
int parseBmp(const std::vector<BYTE>& f, PackedDib& out) {
  // Return codes: 0 refuses the file, 1 means out is filled, 2 leaves the file to Qt. The 12 bytes
  // are the smallest header size known here, so the size field read below is inside the buffer.
  if (f.size() < sizeof(BITMAPFILEHEADER) + 12) return 0;
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, f.data(), sizeof fh);
  if (fh.bfType != 0x4D42) return 0;
  DWORD hsize;
  std::memcpy(&hsize, f.data() + sizeof fh, 4);
  if (hsize == 12) return 2;  // old core header: left to the codecs
  if (hsize < sizeof(BITMAPINFOHEADER) || sizeof fh + (size_t)hsize > f.size()) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, f.data() + sizeof fh, sizeof h);
  // 0x80000000 is the one negative height without a positive counterpart, so negating it later
  // would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == (LONG)0x80000000 || h.biPlanes != 1) return 0;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  bool fields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
    // A run of two bytes gives at most 255 pixels: more pixels than 255 per byte of runs
    // (room for skips left) are not in the file.
    long long pixels = (long long)h.biWidth * std::llabs((long long)h.biHeight);
    // A bits offset at or past the end counts as no run data, which avoids an unsigned underflow.
    // With 3000 bytes of runs, up to 765000 pixels are accepted, so a 1000x1000 picture is
    // refused.
    long long runs = fh.bfOffBits < f.size() ? (long long)(f.size() - fh.bfOffBits) : 0;
    return pixels <= kMaxPixels && pixels <= 255 * runs ? 2 : 0;
  }
  if (h.biCompression != BI_RGB && !(fields && (bpp == 16 || bpp == 32))) return 0;
  // Stricter than colorCount, which would cap the value: a palette larger than the bit depth
  // allows refuses the file.
  if (bpp <= 8 && h.biClrUsed > (1u << bpp)) return 0;
  long long ah = std::llabs((long long)h.biHeight);
  if ((long long)h.biWidth * ah > kMaxPixels) return 0;
  int colors = colorCount(h);
  size_t maskAt = sizeof fh + sizeof(BITMAPINFOHEADER);
  // Masks move the palette only when they follow a 40-byte header; in a longer header hsize
  // already covers them.
  size_t tableAt = sizeof fh + hsize + ((fields && hsize == sizeof(BITMAPINFOHEADER)) ? 12 : 0);
  size_t image = (size_t)DibRowBytes(h.biWidth, bpp) * (size_t)ah;
  if (tableAt + (size_t)colors * 4 > f.size()) return 0;
  // Bits must start after the palette and fit in the file. The offset is compared with the size
  // before the subtraction, so the difference cannot wrap.
  if (fh.bfOffBits < tableAt || (size_t)fh.bfOffBits > f.size() || f.size() - fh.bfOffBits < image) return 0;
  PackedDib dib;
  if (!dib.Create(h.biWidth, (int)ah, bpp, colors)) return 0;
  BITMAPINFOHEADER& nh = dib.Info()->bmiHeader;
  // Create takes only positive heights, so a top-down picture gets its sign back here. The rows
  // are copied in file order either way.
  if (h.biHeight < 0) nh.biHeight = -(LONG)ah;
  nh.biXPelsPerMeter = h.biXPelsPerMeter;
  nh.biYPelsPerMeter = h.biYPelsPerMeter;
  // Create lays out a BI_RGB DIB with no space for masks. Header, masks and bits are therefore
  // packed into a new buffer, and Assign checks it and works out the offsets.
  if (fields) {
    PackedDib fd;
    std::vector<BYTE> packed(sizeof(BITMAPINFOHEADER) + 12 + image);
    BITMAPINFOHEADER ph = nh;
    ph.biCompression = BI_BITFIELDS;
    std::memcpy(packed.data(), &ph, sizeof ph);
    std::memcpy(packed.data() + sizeof ph, f.data() + maskAt, 12);
    std::memcpy(packed.data() + sizeof ph + 12, f.data() + fh.bfOffBits, image);
    if (!fd.Assign(packed.data(), packed.size())) return 0;
    out = fd;
    return 1;
  }
  std::memcpy(dib.Colors(), f.data() + tableAt, (size_t)colors * 4);
  std::memcpy(dib.Bits(), f.data() + fh.bfOffBits, image);
  out = dib;
  return 1;
}

}  // namespace

// Rows are padded to whole DWORDs: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 3 after
// truncation would be too few only below 97 bits, so 4 DWORDs, 16 bytes, result.
int DibRowBytes(int width, int bpp) { return (int)(((long long)width * bpp + 31) / 32 * 4); }

// Builds a bottom-up BI_RGB DIB with palette and pixels all zero. The checks precede the first
// change to a member, so a refused call leaves the old picture in place.
int PackedDib::Create(int width, int height, int bpp, int colors) {
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  // A palette requested above 8 bits is dropped rather than refused.
  if (bpp > 8) colors = 0;
  if (colors < 0 || (bpp <= 8 && colors > (1 << bpp))) return 0;
  size_t image = (size_t)DibRowBytes(width, bpp) * (size_t)height;
  bitsOffset_ = sizeof(BITMAPINFOHEADER) + (size_t)colors * 4;
  data_.assign(bitsOffset_ + image, 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bpp;
  h.biCompression = BI_RGB;
  h.biSizeImage = (DWORD)image;
  // Pixels per metre: 3780 * 0.0254 is about 96 dots per inch.
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;
  h.biClrUsed = (DWORD)colors;
  std::memcpy(data_.data(), &h, sizeof h);
  colors_ = colors;
  return 1;
}

// Takes over a header, palette and bits lying one after another in memory. All checks come before
// data_ is replaced, so on 0 the previous picture is kept.
int PackedDib::Assign(const void* packed, size_t size) {
  if (!packed || size < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, packed, sizeof h);
  if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == (LONG)0x80000000 ||
      h.biPlanes != 1)
    return 0;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  bool fields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(fields && (bpp == 16 || bpp == 32))) return 0;
  if (bpp <= 8 && h.biClrUsed > (1u << bpp)) return 0;
  long long ah = std::llabs((long long)h.biHeight);
  if ((long long)h.biWidth * ah > kMaxPixels) return 0;
  int colors = colorCount(h);
  // Offset of the bits: a 16-bit DIB with masks gives 40 + 12 = 52 with the short header, but 108
  // with a 108-byte header that contains them.
  size_t off = h.biSize + (fields && h.biSize == sizeof h ? 12 : 0) + (size_t)colors * 4;
  size_t image = (size_t)DibRowBytes(h.biWidth, bpp) * (size_t)ah;
  if (off > size || size - off < image) return 0;
  const BYTE* p = static_cast<const BYTE*>(packed);
  // Copies only up to the end of the bits; surplus bytes are dropped.
  data_.assign(p, p + off + image);
  bitsOffset_ = off;
  colors_ = colors;
  return 1;
}

// Always the positive row count, 0 without a picture. The direction has to be read from the sign
// in the header.
int PackedDib::Height() const {
  if (!Info()) return 0;
  LONG h = Info()->bmiHeader.biHeight;
  return h < 0 ? -h : h;
}

int LoadDibFile(const char* path, PackedDib& out) {
  if (!path) return 0;
  std::vector<BYTE> bytes;
  if (!readWhole(path, bytes)) return 0;
  // The extension only decides whether parseBmp goes first; other files reach Qt, which recognizes
  // the format from the content.
  return LoadDibBytes(bytes, extensionOf(path) == "bmp", out);
}

int LoadDibBytes(const std::vector<BYTE>& bytes, bool bmp, PackedDib& out) {
  if (bmp) {
    int r = parseBmp(bytes, out);
    // Result 2 falls through to Qt. A 0 is final, so a file parseBmp refuses is not offered to the
    // codecs.
    if (r != 2) return r;
  }
  QImage img;
  if (!img.loadFromData(bytes.data(), (int)std::min<size_t>(bytes.size(), INT32_MAX))) return 0;
  return fromImage(img, out);
}

int SaveDibFile(const char* path, const BITMAPINFO* bmi, const void* bits) {
  if (!path || !bmi || !bits) return 0;
  std::string ext = extensionOf(path);
  std::vector<BYTE> bmp;
  // Every format passes through bmpBytes, which validates the header even when no BMP is written.
  if (!bmpBytes(bmi, bits, bmp)) return 0;
  if (ext == "bmp") return writeWhole(path, bmp.data(), bmp.size()) ? 1 : 0;
  const char* fmt = qtFormat(ext);
  if (!fmt) return 0;
  PackedDib dib;
  // Behind the file header, the BMP bytes already form a packed DIB.
  if (!dib.Assign(bmp.data() + sizeof(BITMAPFILEHEADER), bmp.size() - sizeof(BITMAPFILEHEADER))) return 0;
  QByteArray data;
  // Encoded in memory first, so a failed encoding does not touch an existing file.
  if (!encode(dibToImage(dib), fmt, data)) return 0;
  return writeWhole(path, data.constData(), (size_t)data.size()) ? 1 : 0;
}

int SaveDibFile(const char* path, const PackedDib& dib) { return dib.IsNull() ? 0 : SaveDibFile(path, dib.Info(), dib.Bits()); }

int SaveBitmapFile(HBITMAP bmp, const char* path) {
  QImage img = BitmapToImage(bmp);
  if (img.isNull() || !path) return 0;
  std::string ext = extensionOf(path);
  if (ext == "bmp") {
    // BMP files from a bitmap are written with 24 bits per pixel, without alpha.
    QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    PackedDib dib;
    if (!dib.Create(rgb.width(), rgb.height(), 24, 0)) return 0;
    int row = DibRowBytes(rgb.width(), 24);
    for (int y = 0; y < rgb.height(); ++y) {
      const uchar* s = rgb.constScanLine(y);
      BYTE* d = dib.Bits() + (size_t)(rgb.height() - 1 - y) * row;
      for (int x = 0; x < rgb.width(); ++x) {
        // Format_RGB888 stores red, green, blue; a DIB stores blue, green, red.
        d[3 * x] = s[3 * x + 2];
        d[3 * x + 1] = s[3 * x + 1];
        d[3 * x + 2] = s[3 * x];
      }
    }
    return SaveDibFile(path, dib);
  }
  const char* fmt = qtFormat(ext);
  if (!fmt) return 0;
  QByteArray data;
  if (!encode(img.convertToFormat(QImage::Format_RGB32), fmt, data)) return 0;
  return writeWhole(path, data.constData(), (size_t)data.size()) ? 1 : 0;
}

HBITMAP LoadBitmapFile(const char* path) {
  PackedDib dib;
  if (!LoadDibFile(path, dib)) return nullptr;
  return ImageToBitmap(dibToImage(dib));
}

}  // namespace plat
