// Picture files and packed device-independent bitmaps.
// BMP files are read and written here byte for byte (8-bit palette pictures keep their indices); other formats
// (PNG, JPEG, ...) go through the image codecs, chosen by the file extension.
#pragma once
#include <vector>

#include "platgui/gdi.h"

namespace plat {

int DibRowBytes(int width, int bitsPerPixel);

// Header, colour table and rows in one buffer, as a DIB travels through files and the clipboard.
class PackedDib {
public:
  // A blank bottom-up DIB; colours = entries of the colour table (0 for 16 bits and more). 1 on success.
  int Create(int width, int height, int bitsPerPixel, int colors);
  // Takes a packed DIB (header, table, rows) after checking that it is complete; 0 on a bad one.
  int Assign(const void* packed, size_t size);
  BITMAPINFO* Info() { return data_.empty() ? nullptr : reinterpret_cast<BITMAPINFO*>(data_.data()); }
  const BITMAPINFO* Info() const {
    return data_.empty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(data_.data());
  }
  RGBQUAD* Colors() { return data_.empty() ? nullptr : reinterpret_cast<RGBQUAD*>(data_.data() + headerSize()); }
  BYTE* Bits() { return data_.empty() ? nullptr : data_.data() + bitsOffset_; }
  const BYTE* Bits() const { return data_.empty() ? nullptr : data_.data() + bitsOffset_; }
  int Width() const { return Info() ? Info()->bmiHeader.biWidth : 0; }
  int Height() const;  // always positive
  int BitCount() const { return Info() ? Info()->bmiHeader.biBitCount : 0; }
  int ColorCount() const { return colors_; }
  bool IsNull() const { return data_.empty(); }
  const std::vector<BYTE>& Data() const { return data_; }

private:
  size_t headerSize() const { return Info() ? Info()->bmiHeader.biSize : 0; }
  std::vector<BYTE> data_;
  size_t bitsOffset_ = 0;
  int colors_ = 0;
};

// 1 on success, 0 on a missing, unreadable or malformed file (nothing is kept then).
int LoadDibFile(const char* path, PackedDib& out);
// The same from the bytes of a file; bmp: the file is named ".bmp" (read here, else by the codecs).
int LoadDibBytes(const std::vector<BYTE>& bytes, bool bmp, PackedDib& out);
// Writes a DIB (BI_RGB, 1 to 32 bits, colour table in RGB form); 1 on success.
int SaveDibFile(const char* path, const BITMAPINFO* bmi, const void* bits);
int SaveDibFile(const char* path, const PackedDib& dib);

// A bitmap saved as a picture file (format from the extension, BMP as 24-bit) and a picture file loaded as a
// colour bitmap. 1 / a handle on success, 0 / null on failure.
int SaveBitmapFile(HBITMAP bmp, const char* path);
HBITMAP LoadBitmapFile(const char* path);

}  // namespace plat
